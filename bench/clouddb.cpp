// The embedded cloud database's write, as a won play makes it: one clear record pushed under
// users/<uid>/clears, into a database.json that already holds 0, 10 000 or 150 000 such records (150 000
// make about 8 MB). For each size, a fresh data folder is seeded, the database is opened, and 200 writes
// are timed one by one (median and worst; each is flushed to the disk before it counts as done, so the
// disk's flush time is part of every figure). Then the time the database takes to end, which folds what
// the run wrote into database.json, and how long opening the result takes.
//
//   build/release/bench/earflip_bench_clouddb [folder]   (default: a new folder under /tmp)

#include "engine/cloud/detail/EmbeddedBackend.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/Stats.h"

namespace {

namespace fs = std::filesystem;
namespace cloud = engine::cloud;

constexpr int kWrites = 200;

cloud::Value ClearRecord(int i) {
    return {{"ts", "2027-01-04 12:00:00"}, {"difficulty", "Easy"}, {"score", 600 + i % 100}, {"distance", 21}};
}

std::string Key(int i) {
    char key[21];
    std::snprintf(key, sizeof key, "-Bench%014d", i);
    return key;
}

void Seed(const fs::path& data, int records) {
    cloud::Value clears = cloud::Value::object();
    for (int i = 0; i < records; ++i) clears[Key(i)] = ClearRecord(i);
    const cloud::Value tree = {{"users", {{"benchuser", {{"loginCount", 1}, {"clears", clears}}}}}};
    fs::create_directories(data / "cloud");
    std::ofstream(data / "cloud" / "database.json", std::ios::binary) << tree.dump();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace benchsupport;
    fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path();
    if (root.empty()) {
        char pattern[] = "/tmp/earflip-bench-clouddb.XXXXXX";
        if (!::mkdtemp(pattern)) return 1;
        root = pattern;
    }
    for (const int records : {0, 10000, 150000}) {
        const fs::path data = root / std::to_string(records);
        fs::remove_all(data);
        Seed(data, records);
        std::printf("%d records: database.json %ju bytes\n", records,
                    static_cast<std::uintmax_t>(fs::file_size(data / "cloud" / "database.json")));
        auto backend = std::make_unique<cloud::detail::EmbeddedBackend>(data);
        std::vector<double> writes;
        for (int i = 0; i < kWrites; ++i) {
            const cloud::Path path = {"users", "benchuser", "clears", Key(records + i)};
            std::string error;
            const Clock::time_point start = Clock::now();
            const bool written = backend->Write(path, ClearRecord(i), error);
            writes.push_back(MicrosecondsSince(start));
            if (!written) {
                std::fprintf(stderr, "write failed: %s\n", error.c_str());
                return 1;
            }
        }
        Clock::time_point start = Clock::now();
        backend.reset();
        const double close = MicrosecondsSince(start);
        start = Clock::now();
        backend = std::make_unique<cloud::detail::EmbeddedBackend>(data);
        const double open = MicrosecondsSince(start);
        cloud::Value clears;
        std::string error;
        if (!backend->Read({"users", "benchuser", "clears"}, clears, error) ||
            clears.size() != static_cast<std::size_t>(records + kWrites)) {
            std::fprintf(stderr, "the records did not all come back\n");
            return 1;
        }
        backend.reset();
        const std::string key = "clouddb_" + std::to_string(records);
        Result((key + "_write_us").c_str(), Median(writes), "us");
        Result((key + "_write_max_us").c_str(), Maximum(writes), "us");
        Result((key + "_close_ms").c_str(), close / 1000.0, "ms");
        Result((key + "_open_ms").c_str(), open / 1000.0, "ms");
        fs::remove_all(data);
    }
    if (argc <= 1) fs::remove_all(root);
    return 0;
}
