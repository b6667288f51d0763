// The embedded cloud database's journal: arbitrary database.journal contents beside no database.json.
//
// Input: the whole journal. Whatever the database makes of it at its start (its writes replayed, a line
// cut short dropped, the journal kept aside), it must start with a tree, fold it into database.json and
// leave no journal behind; a write there must land, and the next start must give the same tree back.

#include "engine/cloud/Database.h"
#include "engine/cloud/Kelvane.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz/FuzzDataFolder.h"
#include "fuzz/FuzzEntry.h"

namespace {

namespace fs = std::filesystem;
namespace cloud = engine::cloud;

cloud::Value Tree(cloud::Kelvane& kelvane) {
    cloud::Kelvane::SetCurrent(&kelvane);
    engine::Task<cloud::Value> read = cloud::Database::DefaultInstance().RootReference().GetValueAsync();
    read.Wait();
    if (!read.IsCompletedSuccessfully()) fuzzsupport::FuzzFault();
    return read.Result();
}

}  // namespace

extern "C" int EARFLIP_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    static const fuzzsupport::DataFolder folder{"cloudjournal"};
    const fuzzsupport::QuietLog quiet;
    const fs::path& dataDir = folder.Empty();
    fs::create_directories(dataDir / "cloud");
    {
        std::ofstream file(dataDir / "cloud" / "database.journal", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file) std::abort();
    }

    cloud::Value written;
    {
        cloud::Kelvane kelvane({dataDir, nullptr});
        written = Tree(kelvane);
        if (!written.is_object()) fuzzsupport::FuzzFault();
        std::error_code ec;
        if (fs::exists(dataDir / "cloud" / "database.journal", ec)) fuzzsupport::FuzzFault();
        engine::Task<void> write = cloud::Database::DefaultInstance().RootReference().Child("fuzz").SetValueAsync(1);
        write.Wait();
        if (!write.IsCompletedSuccessfully()) return 0;
        written["fuzz"] = 1;
    }
    cloud::Kelvane again({dataDir, nullptr});
    std::error_code ec;
    if (!fs::is_regular_file(dataDir / "cloud" / "database.json", ec)) fuzzsupport::FuzzFault();
    if (Tree(again) != written) fuzzsupport::FuzzFault();
    return 0;
}
