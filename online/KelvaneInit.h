#pragma once

#include "engine/cloud/App.h"
#include "engine/cloud/Auth.h"
#include "engine/cloud/DatabaseReference.h"
#include "engine/core/Component.h"
#include "engine/core/SceneSingleton.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <optional>
#include <string>

namespace game {

/// Brings the cloud up once per launch and holds the database node of the signed-in user. When it
/// starts it checks the cloud's dependencies, switches analytics collection on, signs in anonymously,
/// and then stamps `users/<uid>/lastLogin` with the server time and counts the start in
/// `users/<uid>/loginCount`. Every step is logged; a failed dependency check or sign-in leaves the game
/// offline for the rest of the run (no retry), and nothing in the game ever waits for it.
///
/// One for the whole run: the first one created registers and is carried over scene loads; a later one
/// destroys its own object while the registered one lives.
class KelvaneInit : public engine::Component, private engine::SceneSingleton<KelvaneInit> {
public:
    /// The registered instance; empty before the first one is created.
    static engine::Ref<KelvaneInit> Instance() { return Registered(); }

    /// True from the successful sign-in on, for the rest of the run.
    bool IsReady() const { return isReady_; }
    /// The signed-in user's id; empty before the sign-in.
    const std::string& UserId() const { return userId_; }
    /// `users/<uid>` once signed in, nothing before (or ever, when offline). A reference once returned
    /// stays valid for the rest of the run.
    std::optional<engine::cloud::DatabaseReference> GetUserRoot() const;

    void Awake() override;
    void Start() override;
    static void Describe(engine::Fields<KelvaneInit>& fields);

private:
    engine::Sequence StartUp();

    std::optional<engine::cloud::App> app;
    std::optional<engine::cloud::Auth> auth;
    bool isReady_ = false;
    std::string userId_;
    engine::cloud::DatabaseReference _userRoot;
};

}  // namespace game
