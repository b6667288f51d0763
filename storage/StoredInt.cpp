/*
 * Reads ints from the store and turns a damaged entry into the fallback plus a fault text.
 * ReadStoredInt decodes and parses; StoredIntOr logs its fault and leaves the entry alone, while
 * StoredIntWatch overwrites the entry with the fallback. Get compares the remembered store
 * revision and key state with the current ones and calls Read only on a difference, so Read has to
 * record what Get compares.
 */
#include "storage/StoredInt.h"

#include "engine/core/Culture.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/prefs/Keepbox.h"

#include "storage/AESHelper.h"
#include "storage/EncryptionKeyManager.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace game {

StoredIntRead ReadStoredInt(std::string_view key, std::int32_t fallback) {
    StoredIntRead read{fallback, {}};
    std::string text;
    // Only StoredValueError becomes a fault. Other exceptions, such as the one for a missing key
    // manager, reach the caller; StoredIntWatch::Read catches those derived from std::logic_error.
    try {
        // The int getter is this text read as a number: reading the text keeps "not a number" apart from
        // a stored number that happens to equal the fallback.
        text = AESHelper::GetEncryptedString(key, {});
    } catch (const StoredValueError& error) {
        read.fault = error.what();
        return read;
    }
    if (text.empty()) return read;
    if (const std::optional<std::int32_t> number = engine::Culture::ParseInt(text)) {
        read.value = *number;
    } else {
        read.fault = "the entry \"" + std::string(key) + "\" holds no whole number of 32 bits (its text is " +
                     engine::ToText(text.size()) + " bytes)";
    }
    return read;
}

std::int32_t StoredIntOr(std::string_view key, std::int32_t fallback, std::string_view owner,
                         std::string_view purpose) {
    StoredIntRead read = ReadStoredInt(key, fallback);
    if (!read.fault.empty()) {
        engine::Log::Warning("[" + std::string(owner) + "] " + read.fault + "; it counts as " +
                             engine::ToText(fallback) + std::string(purpose));
    }
    return read.value;
}

StoredIntWatch::StoredIntWatch(std::string key, std::int32_t fallback, std::string owner)
    : key_(std::move(key)), fallback_(fallback), owner_(std::move(owner)), value_(fallback) {}

StoredIntWatch::StoredIntWatch(std::string key, std::int32_t fallback, std::string owner, PlainRule rule)
    : key_(std::move(key)),
      fallback_(fallback),
      owner_(std::move(owner)),
      plain_(true),
      rule_(std::move(rule)),
      value_(fallback) {}

std::int32_t StoredIntWatch::ReadPlain(std::string& fault) const {
    const engine::Keepbox& store = engine::Keepbox::Current();
    const std::optional<engine::Keepbox::EntryType> type = store.TypeOf(key_);
    if (!type) return fallback_;
    // Checked before GetInt, so that an entry of another type gives a fault and cannot pass for a
    // stored fallback.
    if (*type != engine::Keepbox::EntryType::Int) {
        fault = "the entry \"" + key_ + "\" holds no int";
        return fallback_;
    }
    const std::int32_t number = store.GetInt(key_, fallback_);
    // A rule without a function accepts every number; calling an empty std::function would throw.
    if (rule_.accepts && !rule_.accepts(number)) {
        fault = "the entry \"" + key_ + "\" holds " + engine::ToText(number) + ", not " + rule_.described;
        return fallback_;
    }
    return number;
}

std::int32_t StoredIntWatch::Get() {
    // read_ forces the first read, since the initial revision_ of 0 might equal the store's own.
    if (!read_ || engine::Keepbox::Current().Revision() != revision_ || KeysMoved()) Read();
    return value_;
}

bool StoredIntWatch::KeysMoved() const {
    // An absent entry gives the fallback under any key, and adding one later moves the revision.
    if (!dependsOnKeys_) return false;
    const EncryptionKeyManager* manager = EncryptionKeyManager::Instance().Get();
    // The remembered pointer is only compared, never dereferenced, as that manager may be gone. If
    // both are null the result is false, so a missing manager causes no new read each frame.
    if (manager != keys_.manager) return true;
    return manager && (manager->useEncryption != keys_.useEncryption || manager->encryptionKey != keys_.key);
}

void StoredIntWatch::Read() {
    engine::Keepbox& store = engine::Keepbox::Current();
    // Set before anything can throw, so a failed read counts as done and its error is not logged
    // on every Get.
    read_ = true;
    if (plain_) {
        std::string fault;
        value_ = ReadPlain(fault);
        if (!fault.empty()) {
            store.SetInt(key_, fallback_);
            engine::Log::Warning("[" + owner_ + "] " + fault + "; it counts as " + engine::ToText(fallback_) +
                                 " and is stored as such");
        }
        // Taken after SetInt, whose write would otherwise look like a change and cause another
        // read.
        revision_ = store.Revision();
        return;
    }
    // The key state is recorded before the read, so KeysMoved has something to compare with even
    // when the read throws.
    dependsOnKeys_ = store.HasKey(key_);
    if (dependsOnKeys_) {
        const EncryptionKeyManager* manager = EncryptionKeyManager::Instance().Get();
        keys_.manager = manager;
        keys_.useEncryption = manager && manager->useEncryption;
        keys_.key = manager ? manager->encryptionKey : std::string();
    }
    // Drops the earlier value first, because an exception below skips the assignment.
    value_ = fallback_;
    try {
        StoredIntRead read = ReadStoredInt(key_, fallback_);
        value_ = read.value;
        if (!read.fault.empty()) {
            // Replaced, so that the fault is reported once and the next save writes a good entry.
            AESHelper::SetEncryptedInt(key_, fallback_);
            engine::Log::Warning("[" + owner_ + "] " + read.fault + "; it counts as " + engine::ToText(fallback_) +
                                 " and is stored as such");
        }
    } catch (const std::logic_error& error) {
        // No key manager, or a key the cipher refuses: the scene's fault, reported once until the store or
        // the keys change.
        engine::Log::Error("[" + owner_ + "] " + error.what() + "; \"" + key_ + "\" counts as " +
                           engine::ToText(fallback_) + " until that is mended");
    }
    // Taken after the replacement above, which is this reader's own write.
    revision_ = store.Revision();
}

}  // namespace game
