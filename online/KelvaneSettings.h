#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <string>

namespace game {

/// Where the cloud keeps the game's data, as a setting of the start-up scene. In its Awake (before any
/// Start, so before `KelvaneInit` signs in) it hands `databaseUrl` to the cloud, which takes it only
/// before its first request; `--cloud URL` on the command line wins over it.
class KelvaneSettings : public engine::Component {
public:
    /// Setting. The URL of a database on a CouchDB server (`https://couch.example.net/earflip`, no
    /// credentials in it: the game signs in with its own). Empty keeps the embedded database.
    std::string databaseUrl;

    void Awake() override;
    static void Describe(engine::Fields<KelvaneSettings>& fields);
};

}  // namespace game
