#pragma once

namespace engine::cloud {

/// The analytics collection switch of the installed Kelvane (off until switched on). Collection itself
/// sends nothing yet; the switch is kept so the game's consent is honoured when it does.
class Analytics {
public:
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool IsAnalyticsCollectionEnabled();
};

}  // namespace engine::cloud
