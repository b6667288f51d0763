#pragma once

#include "engine/cloud/DependencyStatus.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::cloud {

/// A value of the cloud database: any JSON value. Null is the same as no value: writing null removes a
/// node, and reading an absent node gives null. Members keep the order they were written in (a play log
/// is a record whose member order is part of its form), also in the stored file.
using Value = nlohmann::ordered_json;
/// A node's place from the database root, one checked key per level ({"users", "<uid>", "clears"}).
using Path = std::vector<std::string>;

/// Where the cloud's data really lives: the embedded file database, a scripted one for tests, or a
/// server. Every method is called on the cloud's one worker thread, one call at a time, in the order
/// the game asked; a method may block (a network round trip) but must end. Paths and values arrive
/// checked (keys valid, server placeholders already replaced).
class Backend {
public:
    enum class Commit { Written, Conflict, Failed };

    virtual ~Backend() = default;

    virtual DependencyStatus CheckDependencies() = 0;
    /// Signs this installation in without credentials: the same non-empty user id every time for the
    /// same data. False with `error` set when it cannot.
    virtual bool SignInAnonymously(std::string& userId, std::string& error) = 0;
    /// The server's clock in milliseconds since 1970-01-01 UTC, for server-timestamp placeholders.
    virtual std::int64_t ServerTimeMs() = 0;
    /// The value at `path` (null when absent). False with `error` set when it cannot be read.
    virtual bool Read(const Path& path, Value& value, std::string& error) = 0;
    /// Replaces the value at `path` (null removes it). False with `error` set, nothing changed, when it
    /// cannot be written.
    virtual bool Write(const Path& path, const Value& value, std::string& error) = 0;
    /// Writes `value` at `path` only if the node still holds `expected` (null: absent); Conflict when it
    /// does not, Failed with `error` set when it cannot be done at all.
    virtual Commit CompareAndWrite(const Path& path, const Value& expected, const Value& value, std::string& error) = 0;
    /// Files of this device's data that are there but could not be read when the backend was made (not
    /// damage: a permission, an I/O error), one line each: "<file> cannot be read (<the system's
    /// reason>)". They are left as they are. Fixed once the backend is made.
    virtual std::vector<std::string> UnreadFiles() const { return {}; }
    /// Empty while every write found room on this device's disk. Once one has failed for lack of space
    /// (ENOSPC, EDQUOT), one line saying where and how many writes were lost that way; the run then fails
    /// (a full disk loses records however many error lines it prints). Safe from any thread.
    virtual std::string StorageFull() const { return {}; }
    /// Called on the main thread when the cloud shuts down and gives up what is left (its grace has run
    /// out): a method that is blocked waiting for something (a test's held completion, a slow network)
    /// must give up at once, and later ones fail fast. A local write under way may finish.
    virtual void Interrupt() {}
};

}  // namespace engine::cloud
