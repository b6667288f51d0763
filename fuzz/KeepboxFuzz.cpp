// The preference store's reader: arbitrary keepbox.json contents in a data folder.
//
// Input: the whole file. Whatever the store makes of it, saving that and loading the saved file again
// must give the same entries back, in the same order.

#include "engine/core/Log.h"
#include "engine/prefs/Keepbox.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "fuzz/FuzzDataFolder.h"
#include "fuzz/FuzzEntry.h"

namespace {

namespace fs = std::filesystem;

using engine::Keepbox;

// What a store holds, as its getters show it.
struct Entry {
    std::string key;
    Keepbox::EntryType type;
    std::string text;
    std::int32_t number = 0;
    float real = 0.0f;

    bool operator==(const Entry& other) const {
        if (key != other.key || type != other.type || text != other.text || number != other.number) return false;
        // A float is kept to the bit, except that every NaN is written as "NaN".
        if (std::isnan(real) || std::isnan(other.real)) return std::isnan(real) && std::isnan(other.real);
        return std::memcmp(&real, &other.real, sizeof real) == 0;
    }
};

std::vector<Entry> Contents(const Keepbox& store) {
    std::vector<Entry> contents;
    for (const std::string& key : store.Keys()) {
        std::optional<Keepbox::EntryType> type = store.TypeOf(key);
        if (!type || !store.HasKey(key)) fuzzsupport::FuzzFault();
        Entry entry{key, *type, {}, 0, 0.0f};
        switch (*type) {
            case Keepbox::EntryType::String: entry.text = store.GetString(key, "?"); break;
            case Keepbox::EntryType::Int: entry.number = store.GetInt(key, -1); break;
            case Keepbox::EntryType::Float: entry.real = store.GetFloat(key, -1.0f); break;
            case Keepbox::EntryType::Unknown:
                // Every getter gives its default for an entry of a type this build does not know.
                if (store.GetString(key, "?") != "?" || store.GetInt(key, 7) != 7) fuzzsupport::FuzzFault();
                break;
        }
        contents.push_back(std::move(entry));
    }
    return contents;
}

}  // namespace

extern "C" int EARFLIP_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    static const fuzzsupport::DataFolder folder{"keepbox"};
    const fuzzsupport::QuietLog quiet;
    const fs::path& dataDir = folder.Empty();
    {
        std::ofstream file(dataDir / "keepbox.json", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file) std::abort();
    }

    std::vector<Entry> loaded;
    {
        Keepbox store(dataDir);
        loaded = Contents(store);
        if (!store.Save()) return 0;
    }
    std::error_code ec;
    Keepbox again(dataDir);
    // What the store writes, it reads: a file moved aside now would be a fault of the writer.
    if (!fs::is_regular_file(dataDir / "keepbox.json", ec)) fuzzsupport::FuzzFault();
    if (Contents(again) != loaded) fuzzsupport::FuzzFault();
    return 0;
}
