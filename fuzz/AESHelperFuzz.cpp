// The encrypted store's typed getters over arbitrary stored texts (fuzz/StoredText.h says how an input
// becomes one).
//
// Every getter reads the one entry. A getter either returns or throws StoredValueError; any other way
// out is a fault. A value it returns, stored again through its setter, must read back the same.

#include "engine/core/Math.h"
#include "engine/core/Utf8.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzEntry.h"
#include "fuzz/StoredText.h"

namespace {

using game::AESHelper;
using game::StoredValueError;

constexpr const char* kKey = "fuzzed";
constexpr const char* kCopy = "copy";

// A list element with fields, as the high-score tables store them.
struct Record {
    std::string name;
    int score = 0;
    float time = 0.0f;
    bool cleared = false;

    static void Describe(engine::Fields<Record>& fields) {
        fields.Setting("name", &Record::name)
            .Setting("score", &Record::score)
            .Setting("time", &Record::time)
            .Setting("cleared", &Record::cleared);
    }
};

// Floats come back to the bit, except that every NaN is stored as "NaN".
bool Same(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool Same(engine::Vec2 a, engine::Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool Same(engine::Vec3 a, engine::Vec3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
bool Same(const Record& a, const Record& b) {
    return a.name == b.name && a.score == b.score && Same(a.time, b.time) && a.cleared == b.cleared;
}
template <class T>
bool Same(const T& a, const T& b) {
    return a == b;
}
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) return false;
    }
    return true;
}

// Runs `get` on the fuzzed entry; when it returns, stores its value under another key with `set` and
// requires `get` to read that back the same.
template <class Get, class Set>
void ReadAndRestore(Get get, Set set) {
    try {
        auto value = get(kKey);
        set(kCopy, value);
        if (!Same(get(kCopy), value)) fuzzsupport::FuzzFault();
    } catch (const StoredValueError&) {
        // The entry does not decode as this type: reported, as it should be.
    }
}

template <class T>
void ReadList() {
    ReadAndRestore([](const char* key) { return AESHelper::GetEncryptedList<T>(key); },
                   [](const char* key, const std::vector<T>& list) { AESHelper::SetEncryptedList<T>(key, list); });
}

}  // namespace

extern "C" int EARFLIP_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size) {
    const fuzzsupport::StoredText text = fuzzsupport::StoredText::FromInput(data, size);
    engine::testing::World world;
    fuzzsupport::LoadKeyManager(world, text.useEncryption);
    world.prefs().SetString(kKey, text.stored);

    try {
        const std::string read = AESHelper::GetEncryptedString(kKey, "");
        // What decrypts is the plain text, less a leading byte-order mark; a plain store gives it as is.
        std::string_view expected = text.plain;
        if (text.useEncryption && expected.starts_with("\xEF\xBB\xBF")) expected.remove_prefix(3);
        if ((text.sealed || !text.useEncryption) && read != expected) fuzzsupport::FuzzFault();
    } catch (const StoredValueError&) {
        // A plain text always reads, and so does a sealed one that is UTF-8.
        if (!text.useEncryption || (text.sealed && engine::IsValidUtf8(text.plain))) fuzzsupport::FuzzFault();
    }

    ReadAndRestore([](const char* key) { return AESHelper::GetEncryptedInt(key, 0); },
                   [](const char* key, std::int32_t value) { AESHelper::SetEncryptedInt(key, value); });
    try {
        AESHelper::GetEncryptedFloat(kKey, 0.0f);
        AESHelper::GetEncryptedBool(kKey, false);
        AESHelper::CompareIntDifference(kKey, kKey);
        AESHelper::CompareFloatDifference(kKey, kKey);
    } catch (const StoredValueError&) {
    }
    ReadList<std::string>();
    ReadList<int>();
    ReadList<float>();
    ReadList<bool>();
    ReadList<Record>();
    ReadAndRestore([](const char* key) { return AESHelper::GetEncryptedVector2(key); },
                   [](const char* key, engine::Vec2 value) { AESHelper::SetEncryptedVector2(key, value); });
    ReadAndRestore([](const char* key) { return AESHelper::GetEncryptedVector3(key); },
                   [](const char* key, engine::Vec3 value) { AESHelper::SetEncryptedVector3(key, value); });
    ReadAndRestore([](const char* key) { return AESHelper::GetEncryptedDictionary(key); },
                   [](const char* key, const std::map<std::string, std::string>& value) {
                       AESHelper::SetEncryptedDictionary(key, value);
                   });
    return 0;
}
