// Every seed input and every input that once crashed a fuzz target runs through it here, in the normal
// build and under the sanitizers of the asan preset: a fault that comes back fails its target's test
// (a crash, a sanitizer report or an escaping exception ends the test process).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/FileText.h"

extern "C" int FuzzKeepbox(const std::uint8_t* data, std::size_t size);
extern "C" int FuzzAESHelper(const std::uint8_t* data, std::size_t size);
extern "C" int FuzzSaveData(const std::uint8_t* data, std::size_t size);
extern "C" int FuzzSceneLoader(const std::uint8_t* data, std::size_t size);
extern "C" int FuzzBase64(const std::uint8_t* data, std::size_t size);
extern "C" int FuzzCloudDatabase(const std::uint8_t* data, std::size_t size);
extern "C" int FuzzCloudJournal(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
    const char* name;  // its folders fuzz/corpus/<name> and fuzz/crashes/<name>
    int (*entry)(const std::uint8_t* data, std::size_t size);
};

const FuzzTarget kTargets[] = {
    {"keepbox", FuzzKeepbox},           {"aeshelper", FuzzAESHelper}, {"savedata", FuzzSaveData},
    {"scene", FuzzSceneLoader},         {"base64", FuzzBase64},       {"clouddb", FuzzCloudDatabase},
    {"cloudjournal", FuzzCloudJournal},
};

void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

// The files of a folder, in name order; none when it does not exist.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void Replay(const FuzzTarget& target, const std::string& input, const std::string& what) {
    SCOPED_TRACE(what);
    // A copy the size of the input, as the fuzzer hands it over, so a read past the end is reported.
    std::vector<std::uint8_t> bytes(input.begin(), input.end());
    EXPECT_EQ(target.entry(bytes.empty() ? nullptr : bytes.data(), bytes.size()), 0);
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, EverySeedAndFixedCrashRunsClean) {
    const FuzzTarget& target = GetParam();
    const fs::path root = EARFLIP_FUZZ_DIR;
    const std::vector<fs::path> seeds = FilesIn(root / "corpus" / target.name);
    // An empty or missing corpus would make this replay nothing.
    ASSERT_FALSE(seeds.empty()) << "no seed inputs in " << (root / "corpus" / target.name);

    Replay(target, "", "the empty input");
    for (const fs::path& file : seeds) Replay(target, testsupport::ReadFile(file), file.string());
    for (const fs::path& file : FilesIn(root / "crashes" / target.name)) {
        Replay(target, testsupport::ReadFile(file), file.string());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
