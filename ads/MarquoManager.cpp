/*
 * Runs the scene's ads as two loops that meet only in the start-up callback. The interstitial loop
 * goes from load to show to close or failure and back to load, carrying the requester's callback
 * across the time the ad is on screen. The banner loop repeats every frame: it measures the game
 * viewport, asks the keeper for room below it, then places the banner against the refitted
 * rectangle. Ads are loaded only once initialisation has completed, so every path copes with an
 * interstitial or banner that does not exist yet.
 */
#include "ads/MarquoManager.h"

#include "engine/ads/AdSize.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/Marquo.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"

#include "ads/AspectKeeper.h"
#include "ui/ChosenLanguage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

ENGINE_COMPONENT(MarquoManager)

namespace {
// GetBannerHeightRatio logs only when it is called on a frame whose number is a multiple of this,
// so a caller that asks every frame does not flood the log.
constexpr std::int64_t kRatioLogFrames = 300;

std::string SceneName() { return engine::Runtime::Current().activeScene().name(); }

/// Left and right edge of the game viewport, rounded to the whole pixels the camera draws into.
std::pair<int, int> ColumnEdges(const engine::Rect& game) {
    // Each edge is rounded by itself and the width is taken as their difference, so the banner
    // ends on the same pixels as the game. With x 10.4 and width 100.3 the edges are 10 and 111,
    // 101 pixels apart, where rounding the width alone would give 100.
    return {static_cast<int>(std::lround(game.x)), static_cast<int>(std::lround(game.x + game.width))};
}

/// The banner's top edge, from the top of the screen, where the game viewport's bottom edge is.
int BannerTop(const engine::Rect& game) {
    // The viewport's y counts up from the bottom of the screen and the banner's counts down from
    // the top, hence the subtraction: on a screen 1920 high, a game starting at y 150 puts the
    // banner's top at 1770. A fraction is cut off, not rounded.
    return static_cast<int>(static_cast<float>(engine::Screen::height()) - game.y);
}

}  // namespace

// The scene call named "ShowInterstitialAd" is bound to the variant that takes no callback.
void MarquoManager::Describe(engine::Fields<MarquoManager>& fields) {
    fields.Private("useTestAds", &MarquoManager::useTestAds)
        .Setting("adDisplayFrequency", &MarquoManager::adDisplayFrequency)
        .Setting("showBannerAd", &MarquoManager::showBannerAd)
        .Setting("useCustomPosition", &MarquoManager::useCustomPosition)
        .Setting("bannerPosition", &MarquoManager::bannerPosition)
        .Private("enableDebugLog", &MarquoManager::enableDebugLog)
        .Setting("TEST_INTERSTITIAL_AD_ID_ANDROID", &MarquoManager::TEST_INTERSTITIAL_AD_ID_ANDROID)
        .Setting("TEST_BANNER_AD_ID_ANDROID", &MarquoManager::TEST_BANNER_AD_ID_ANDROID)
        .Setting("productionInterstitialAdId", &MarquoManager::productionInterstitialAdId)
        .Setting("productionBannerAdId", &MarquoManager::productionBannerAdId)
        .Setting("adLabelList", &MarquoManager::adLabelList)
        .Private("gamePlayCount", &MarquoManager::gamePlayCount)
        .Private("isAdLoaded", &MarquoManager::isAdLoaded)
        .Call("ShowInterstitialAd", &MarquoManager::ShowInterstitialAdWithoutCallback)
        .Call("SetAdFrequency", &MarquoManager::SetAdFrequency)
        .Call("ResetPlayCount", &MarquoManager::ResetPlayCount)
        .Call("ShowBanner", &MarquoManager::ShowBanner)
        .Call("HideBanner", &MarquoManager::HideBanner);
}

void MarquoManager::Log(std::string_view message) const {
    // The gate is tested after the caller has built its text, so a message costs its formatting
    // even with logging off.
    if (enableDebugLog) engine::Log::Info("[MarquoManager] " + std::string(message));
}

void MarquoManager::Awake() {
    Log("Marquo初期化開始...");
    // The first manager registered stays the instance, unlike AspectKeeper, where the last one
    // wins. A later manager still initialises and loads ads of its own.
    if (!Registered()) Register(*this);
    engine::ads::Marquo::Initialize({*this, [this](const engine::ads::InitializationStatus& status) {
                                         Log("Marquo初期化完了: " + status.ToString());
                                         LoadInterstitialAd();
                                         if (showBannerAd) LoadBannerAd();
                                     }});
}

void MarquoManager::Start() {
    // From the start, not from the banner's load: the game viewport would otherwise jump a moment in.
    keepsRoom_ = showBannerAd && useCustomPosition;
    // Needs keepsRoom_ set first, as this call turns the flag into the room asked of the keeper.
    FollowGameViewport();
    FollowLanguage();
}

void MarquoManager::Update() {
    FollowGameViewport();
    FollowLanguage();
}

void MarquoManager::OnDestroy() {
    // Only a manager that holds room gives it back, and the flag has to be read before it is
    // cleared below.
    if (AspectKeeper* keeper = Keeper(); keeper && keepsRoom_) keeper->KeepRoomBelow(0.0f);
    keepsRoom_ = false;
    // Destroy is called explicitly because reset drops only this manager's share of the pointer.
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd.reset();
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
}

void MarquoManager::LoadInterstitialAd() {
    // Cleared before anything else, so a request that arrives during the load takes the path
    // without an ad.
    isAdLoaded = false;
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    Log("インタースティシャル広告を読み込み中...");
    const std::string& unit = useTestAds ? TEST_INTERSTITIAL_AD_ID_ANDROID : productionInterstitialAdId;
    engine::ads::InterstitialAd::Load(
        unit, engine::ads::AdRequest{},
        {*this,
         [this](std::shared_ptr<engine::ads::InterstitialAd> ad, const std::optional<engine::ads::AdError>& error) {
             if (!ad || error) {
                 Log("インタースティシャル広告の読み込み失敗: " + (error ? error->ToString() : std::string()));
                 isAdLoaded = false;
                 return;
             }
             Log("インタースティシャル広告の読み込み成功");
             interstitialAd = std::move(ad);
             isAdLoaded = true;
             interstitialAd->opened.Subscribe(*this, [this] { Log("インタースティシャル広告が表示されました"); });
             interstitialAd->closed.Subscribe(*this, [this] {
                 Log("インタースティシャル広告が閉じられました");
                 // Closing and failing to show end in the same place, so the requester goes on in
                 // either case.
                 FinishShownAd();
             });
             interstitialAd->failedToShow.Subscribe(*this, [this](const engine::ads::AdError& failure) {
                 Log("インタースティシャル広告の表示失敗: " + failure.ToString());
                 FinishShownAd();
             });
         }});
}

void MarquoManager::FinishShownAd() {
    // Taken out first: the callback usually loads a scene, and a new request from it must find no stale one.
    std::function<void()> callback = std::move(onAdClosedCallback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    onAdClosedCallback = nullptr;
    if (callback) callback();
    LoadInterstitialAd();
}

void MarquoManager::ShowInterstitialAd(std::function<void()> onClosed) {
    ++gamePlayCount;
    Log("広告表示リクエスト (プレイ回数: " + engine::ToText(gamePlayCount) + ")");
    // The zero test comes first because a remainder by zero is undefined. With a frequency of 3,
    // requests 1 and 2 are skipped and request 3 is due.
    if (adDisplayFrequency == 0 || gamePlayCount % adDisplayFrequency != 0) {
        Log("広告表示スキップ (" + engine::ToText(adDisplayFrequency) + "回に1回表示)");
        if (onClosed) onClosed();
        return;
    }
    if (interstitialAd && isAdLoaded) {
        Log("インタースティシャル広告を表示");
        // Stored before Show, so the closed and failure handlers find it however early they run.
        onAdClosedCallback = std::move(onClosed);
        interstitialAd->Show();
        return;
    }
    Log("広告が読み込まれていません。コールバックを即座に実行");
    if (onClosed) onClosed();
    LoadInterstitialAd();
}

void MarquoManager::ShowInterstitialAdWithoutCallback() { ShowInterstitialAd(nullptr); }

bool MarquoManager::IsAdReady() const { return interstitialAd && isAdLoaded; }

void MarquoManager::SetAdFrequency(int frequency) {
    // Zero or a negative value becomes 1, which makes every request due; this call cannot switch
    // the ads off as a frequency setting of 0 does.
    adDisplayFrequency = std::max(frequency, 1);
    Log("広告表示頻度を変更: " + engine::ToText(adDisplayFrequency) + "回に1回");
}

void MarquoManager::ResetPlayCount() {
    gamePlayCount = 0;
    Log("ゲームプレイカウンターをリセット");
}

void MarquoManager::ShowBanner() {
    if (!bannerView) {
        Log("バナー広告が読み込まれていません");
        return;
    }
    bannerView->Show();
    Log("バナー広告を表示");
}

void MarquoManager::HideBanner() {
    // Hiding leaves keepsRoom_ alone, so the game viewport does not move when the banner goes.
    if (!bannerView) return;
    bannerView->Hide();
    Log("バナー広告を非表示");
}

// Looked up on each call instead of being cached, so a keeper that has been destroyed is not used.
AspectKeeper* MarquoManager::Keeper() const { return useCustomPosition ? AspectKeeper::Instance().Get() : nullptr; }

engine::ads::AdSize MarquoManager::BannerSize(const AspectKeeper* keeper) const {
    const int safeWidth = engine::ads::Marquo::GetSafeAreaWidth();
    if (!keeper) return engine::ads::AdSize::AnchoredAdaptive(safeWidth);
    // The height is that of the column with no room kept, so the room asked for does not change it.
    const auto [fullLeft, fullRight] = ColumnEdges(keeper->GetFullPixelRect());
    // Taking the height from the narrowed column could feed back: room narrows the column, which
    // may change the height and so the room again. On a 1080 x 1920 screen with a 9:16 game and
    // 150 pixels kept, the height is still that for 1080 while the width below becomes 996.
    const int height = engine::ads::AdSize::AnchoredAdaptive(std::min(safeWidth, fullRight - fullLeft)).height();
    const auto [left, right] = ColumnEdges(keeper->GetGamePixelRect());
    return {std::min(safeWidth, right - left), height};
}

void MarquoManager::FollowGameViewport() {
    AspectKeeper* keeper = Keeper();
    const engine::ads::AdSize size = BannerSize(keeper);
    if (keeper) {
        // The keeper refits at once, so the rectangle read further down already includes this
        // room.
        keeper->KeepRoomBelow(keepsRoom_ ? static_cast<float>(size.height()) : 0.0f);
    }
    // Comes after the room is kept, so the strip is there before the banner has loaded.
    if (!bannerView) return;
    if (keeper) {
        // The room may have narrowed the column: measured again after it was kept.
        const engine::ads::AdSize placed = BannerSize(keeper);
        const engine::Rect game = keeper->GetGamePixelRect();
        bannerView->Place(placed, ColumnEdges(game).first, BannerTop(game));
    } else {
        bannerView->Place(size, bannerPosition);
    }
}

void MarquoManager::FollowLanguage() {
    if (adLabelList.empty()) return;
    const int stored = ChosenLanguageIndex();
    // The separate flag forces the first pass through; labelLangId_ starts at -1, and a stored -1
    // would otherwise look already handled.
    if (labelShown_ && stored == labelLangId_) return;
    labelShown_ = true;
    labelLangId_ = stored;
    // With three labels, indices 0 to 2 are valid, while -1 or 3 falls back to the default label.
    const bool valid = stored >= 0 && static_cast<std::size_t>(stored) < adLabelList.size();
    engine::ads::Marquo::SetAdLabel(valid ? adLabelList[static_cast<std::size_t>(stored)]
                                          : std::string(engine::ads::kDefaultAdLabel));
}

void MarquoManager::LoadBannerAd() {
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    Log("バナー広告を読み込み中... (Scene: " + SceneName() + ")");
    const std::string& unit = useTestAds ? TEST_BANNER_AD_ID_ANDROID : productionBannerAdId;
    AspectKeeper* keeper = Keeper();
    const engine::ads::AdSize size = BannerSize(keeper);
    if (keeper) {
        const engine::Rect game = keeper->GetGamePixelRect();
        const float gameBottom = game.y;
        const int bannerY = BannerTop(game);
        Log("Game bottom Y (Screen coord): " + engine::ToText(gameBottom) +
            ", Banner Y (Marquo coord): " + engine::ToText(bannerY));
        bannerView = engine::ads::BannerView::Create(unit, size, ColumnEdges(game).first, bannerY);
    } else {
        bannerView = engine::ads::BannerView::Create(unit, size, bannerPosition);
    }
    bannerView->loaded.Subscribe(*this, [this] {
        Log("バナー広告の読み込み成功 (Scene: " + SceneName() +
            ", Size: " + engine::ToText(bannerView->GetWidthInPixels()) + "x" +
            engine::ToText(bannerView->GetHeightInPixels()) + ")");
        UpdateAspectKeeperForBanner();
        ShowBanner();
    });
    bannerView->loadFailed.Subscribe(*this, [this](const engine::ads::AdError& error) {
        Log("バナー広告の読み込み失敗: " + error.ToString());
        // No banner will come: the game takes its room back.
        keepsRoom_ = false;
        // Run after the flag is cleared, so it asks for zero room and the game grows back now, not
        // on the next frame.
        FollowGameViewport();
    });
    // Requested last, once both handlers are subscribed, so neither outcome can be missed.
    bannerView->LoadAd(engine::ads::AdRequest{});
}

// Changes no layout and only logs the banner's share of the screen height; the room itself is kept
// by FollowGameViewport.
void MarquoManager::UpdateAspectKeeperForBanner() const {
    if (!bannerView) {
        Log("バナー広告が存在しません");
        return;
    }
    const int screenHeight = engine::Screen::height();
    const float ratio = static_cast<float>(bannerView->GetHeightInPixels()) / static_cast<float>(screenHeight);
    Log(engine::Format("バナー広告サイズ確認: {0}px / 画面高さ: {1}px = 割合: {2:F3}", bannerView->GetHeightInPixels(),
                       screenHeight, ratio));
}

float MarquoManager::GetBannerHeightRatio() {
    if (!bannerView || !showBannerAd) return 0.0f;
    const int screenHeight = engine::Screen::height();
    // Guards the division below. A banner 150 pixels high on a screen of 1920 gives about 0.078.
    if (screenHeight < 1) return 0.0f;
    const float ratio = static_cast<float>(bannerView->GetHeightInPixels()) / static_cast<float>(screenHeight);
    if (engine::Time::frameCount() % kRatioLogFrames == 0)
        Log(engine::Format("[実機] バナー高さ: {0}px, 画面高さ: {1}px, 割合: {2:F3}", bannerView->GetHeightInPixels(),
                           screenHeight, ratio));
    return ratio;
}

}  // namespace game
