#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game {

class EncryptionKeyManager;

/// An int read from the encrypted store, with what was wrong with its entry.
struct StoredIntRead {
    /// The stored number; the fallback for an absent or empty entry and for one that is not an int.
    std::int32_t value = 0;
    /// Empty when the entry was absent, empty or an int; else why it cannot be one: the StoredValueError
    /// of an entry that does not decode, or that its text is not a whole number of 32 bits.
    std::string fault;
};

/// The entry `key` read as AESHelper::GetEncryptedInt(key, fallback) reads it, except that an entry that
/// does not decode, or whose text is no int, is not an error but a fault beside the fallback. A missing
/// key manager still throws (InvalidOperationError): that is the scene's fault, not the entry's.
StoredIntRead ReadStoredInt(std::string_view key, std::int32_t fallback);

/// ReadStoredInt's value, with one warning for a faulty entry:
/// "[<owner>] <fault>; it counts as <fallback><purpose>" (purpose e.g. " for this record"). The entry
/// itself is left as it is, for the caller to replace.
std::int32_t StoredIntOr(std::string_view key, std::int32_t fallback, std::string_view owner, std::string_view purpose);

/// A stored int that is asked for every frame (the language of every label, the difficulty of every
/// bird). It is read only when something it depends on may have moved: the store's Revision() (any write,
/// delete or load, or another store installed) and, for an entry that is there, the key manager, its
/// switch and its key. A frame without such a change costs no store read and no decryption.
///
/// An entry that is not an int is reported once, as a warning "[<owner>] <fault>; it counts as
/// <fallback> and is stored as such", and replaced in the store by `fallback`, which the next save
/// writes. No key manager while the entry is there: one error line with the key manager's message,
/// the fallback until one is there.
///
/// A plain watch reads an unencrypted int entry of the store instead (a player setting kept beside
/// "muted"), and needs no key manager: an entry of another type, or a number `accepts` refuses (a volume
/// out of its range), is reported and replaced as above.
class StoredIntWatch {
public:
    /// A plain int entry's rule: true for a number the setting can take.
    using Accepts = std::function<bool(std::int32_t)>;
    /// Says what `Accepts` lets through, for the warning ("a multiple of 10 from 0 to 100").
    struct PlainRule {
        Accepts accepts;
        std::string described;
    };

    StoredIntWatch(std::string key, std::int32_t fallback, std::string owner);
    /// A plain watch (see above).
    StoredIntWatch(std::string key, std::int32_t fallback, std::string owner, PlainRule rule);

    /// The stored value, read again only after a change (see above).
    std::int32_t Get();

private:
    /// What the last read depended on besides the store.
    struct Keys {
        const EncryptionKeyManager* manager = nullptr;
        bool useEncryption = false;
        std::string key;
    };

    bool KeysMoved() const;
    void Read();
    /// The plain entry's number, or the fallback with `fault` set.
    std::int32_t ReadPlain(std::string& fault) const;

    std::string key_;
    std::int32_t fallback_;
    std::string owner_;
    bool plain_ = false;
    PlainRule rule_;
    bool read_ = false;
    std::uint64_t revision_ = 0;
    /// Set when the entry was there at the last read, so that its reading depended on the keys.
    bool dependsOnKeys_ = false;
    Keys keys_;
    std::int32_t value_ = 0;
};

}  // namespace game
