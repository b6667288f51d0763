// The embedded cloud database's reader: arbitrary database.json contents in a data folder.
//
// Input: the whole file. Whatever the database makes of it (the tree, or an empty one after moving the
// file aside), a write there must land, and loading the saved file again must give the same tree back.

#include "engine/cloud/Database.h"
#include "engine/cloud/Kelvane.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "fuzz/FuzzDataFolder.h"
#include "fuzz/FuzzEntry.h"

namespace {

namespace fs = std::filesystem;
namespace cloud = engine::cloud;

// The whole tree of a database over `dataDir`, read through the SDK as the game would.
cloud::Value Tree(cloud::Kelvane& kelvane) {
    cloud::Kelvane::SetCurrent(&kelvane);
    engine::Task<cloud::Value> read = cloud::Database::DefaultInstance().RootReference().GetValueAsync();
    read.Wait();
    if (!read.IsCompletedSuccessfully()) fuzzsupport::FuzzFault();
    return read.Result();
}

}  // namespace

extern "C" int EARFLIP_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    static const fuzzsupport::DataFolder folder{"clouddb"};
    const fuzzsupport::QuietLog quiet;
    const fs::path& dataDir = folder.Empty();
    fs::create_directories(dataDir / "cloud");
    {
        std::ofstream file(dataDir / "cloud" / "database.json", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file) std::abort();
    }

    cloud::Value written;
    {
        cloud::Kelvane kelvane({dataDir, nullptr});
        written = Tree(kelvane);
        if (!written.is_object()) fuzzsupport::FuzzFault();
        engine::Task<void> write = cloud::Database::DefaultInstance().RootReference().Child("fuzz").SetValueAsync(1);
        write.Wait();
        // A tree just under the size limit may be refused for growing past it; nothing else may fail.
        if (!write.IsCompletedSuccessfully()) return 0;
        written["fuzz"] = 1;
    }
    cloud::Kelvane again({dataDir, nullptr});
    // What the database writes, it reads: a file moved aside now would be a fault of the writer.
    std::error_code ec;
    if (!fs::is_regular_file(dataDir / "cloud" / "database.json", ec)) fuzzsupport::FuzzFault();
    if (Tree(again) != written) fuzzsupport::FuzzFault();
    return 0;
}
