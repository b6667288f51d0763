#include "game/score/HighScorePopup.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Utf8.h"
#include "engine/prefs/Keepbox.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "ads/MarquoManager.h"
#include "game/score/HighScoreEffect.h"
#include "game/score/HighScoreManager.h"
#include "storage/AESHelper.h"
#include "storage/EncryptionKeyManager.h"
#include "ui/detail/LanguageTexts.h"

#include <algorithm>

namespace game {

ENGINE_COMPONENT(HighScorePopup)

namespace {
constexpr float kBlinkSeconds = 0.5f;
}  // namespace

void HighScorePopup::Describe(engine::Fields<HighScorePopup>& fields) {
    fields.Setting("popupPanel", &HighScorePopup::popupPanel)
        .Setting("currentScore", &HighScorePopup::currentScore)
        .Setting("difficultyText", &HighScorePopup::difficultyText)
        .Setting("scoreTexts", &HighScorePopup::scoreTexts)
        .Setting("closeButton", &HighScorePopup::closeButton)
        .Setting("watchEDButton", &HighScorePopup::watchEDButton)
        .Setting("normalColor", &HighScorePopup::normalColor)
        .Setting("highlightColor", &HighScorePopup::highlightColor)
        .Setting("edSceneReference", &HighScorePopup::edSceneReference)
        .Setting("titleSceneReference", &HighScorePopup::titleSceneReference)
        .Setting("highScoreEffect", &HighScorePopup::highScoreEffect)
        .Setting("transitionObject", &HighScorePopup::transitionObject)
        .Setting("bgmPlayer", &HighScorePopup::bgmPlayer)
        .Setting("normalModeNames", &HighScorePopup::normalModeNames)
        .Setting("easyModeNames", &HighScorePopup::easyModeNames)
        .Setting("dateTexts", &HighScorePopup::dateTexts)
        .Private("currentHighlightIndex", &HighScorePopup::currentHighlightIndex)
        .Private("isClosing", &HighScorePopup::isClosing)
        .Private("closeTimer", &HighScorePopup::closeTimer)
        .Call("Show", &HighScorePopup::Show)
        .Call("Hide", &HighScorePopup::Hide)
        .Call("WatchED", &HighScorePopup::WatchED)
        .Call("ClosePopup", &HighScorePopup::ClosePopup);
}

void HighScorePopup::Awake() { CreateFadeOverlay(); }

void HighScorePopup::CreateFadeOverlay() {
    if (fadeOverlay) return;
    engine::GameObject* panel = popupPanel.Get();
    if (!panel) {
        engine::Log::Error("[HighScorePopup] PopupPanel is not assigned. Cannot create FadeOverlay.");
        return;
    }
    engine::GameObject& overlay = engine::GameObject::Create("FadeOverlay");
    overlay.transform().SetParent(&panel->transform(), false);
    auto& rect = overlay.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    rect.SetAnchoredPosition({0.0f, 0.0f});
    overlay.AddComponent<engine::Image>().SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    auto& group = overlay.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.0f);
    overlay.transform().SetAsLastSibling();
    overlay.SetActive(false);
    fadeOverlay = &group;
    engine::Log::Info("[HighScorePopup] FadeOverlay created successfully.");
}

void HighScorePopup::Start() {
    if (engine::Button* close = closeButton.Get()) {
        engine::Ref<HighScorePopup> self = this;
        close->onClick.AddListener([self] {
            if (HighScorePopup* popup = self.Get()) popup->ClosePopup();
        });
    }
    if (engine::Button* watch = watchEDButton.Get()) {
        engine::Ref<HighScorePopup> self = this;
        watch->onClick.AddListener([self] {
            if (HighScorePopup* popup = self.Get()) popup->WatchED();
        });
    }
    UpdateWatchEDButtonVisibility();
    ShowHighScores();
}

void HighScorePopup::Show() {
    ShowHighScores();
    UpdateWatchEDButtonVisibility();
}

void HighScorePopup::Hide() {
    if (engine::GameObject* panel = popupPanel.Get()) panel->SetActive(false);
}

void HighScorePopup::UpdateWatchEDButtonVisibility() {
    engine::Button* watch = watchEDButton.Get();
    if (!watch) return;
    const int seen = engine::Keepbox::Current().GetInt(KEY_HAS_SEEN_ED, 0);
    watch->gameObject().SetActive(seen == 1);
    engine::Log::Info(
        engine::Format("[HighScorePopup] WatchED button visibility: {0} (hasSeenED={1})", seen == 1, seen));
}

std::string HighScorePopup::FormatScoreWithLeadingZeros(int score) {
    const std::string digits = engine::Format("{0:D7}", std::clamp(score, 0, MAX_DISPLAY_SCORE));
    return digits.substr(0, 1) + "," + digits.substr(1, 3) + "," + digits.substr(4, 3);
}

std::string HighScorePopup::ModeName(int lastDifficulty, int langID) const {
    const std::vector<std::string>& names = lastDifficulty != 0 ? normalModeNames : easyModeNames;
    if (langID >= 0 && static_cast<std::size_t>(langID) < names.size() &&
        !names[static_cast<std::size_t>(langID)].empty())
        return names[static_cast<std::size_t>(langID)];
    return lastDifficulty != 0 ? "ふつうモード" : "かんたんモード";
}

std::string HighScorePopup::DateForRow(const std::string& stored) {
    std::size_t at = 0;
    for (std::size_t shown = 0; shown < kDateLength && at < stored.size(); ++shown) {
        const std::size_t length = engine::Utf8SequenceLength(stored, at);
        if (length == 0) break;
        at += length;
    }
    return stored.substr(0, at);
}

void HighScorePopup::SetRowColor(std::size_t index, const engine::Color& color) {
    if (index < scoreTexts.size()) {
        if (engine::Text* label = scoreTexts[index].Get()) label->SetColor(color);
    }
    if (index < dateTexts.size()) {
        if (engine::Text* date = dateTexts[index].Get()) date->SetColor(color);
    }
}

void HighScorePopup::ShowHighScores() {
    HighScoreManager* manager = HighScoreManager::Instance().Get();
    if (!manager) {
        engine::Log::Error("[HighScorePopup] HighScoreManager not found!");
        return;
    }
    if (!EncryptionKeyManager::Instance()) {
        engine::Log::Error("[HighScorePopup] EncryptionKeyManager not found!");
        return;
    }
    const int lastDifficulty = AESHelper::GetEncryptedInt("lastDifficulty", 1);
    if (engine::Text* mode = difficultyText.Get())
        mode->text = ModeName(lastDifficulty, AESHelper::GetEncryptedInt(detail::kLangIdKey, 0));
    if (engine::Text* score = currentScore.Get()) score->text = FormatScoreWithLeadingZeros(manager->currentScore);
    const auto rows = manager->GetHighScores(lastDifficulty != 0 ? Difficulty::Normal : Difficulty::Easy);

    const int rank = AESHelper::GetEncryptedInt("lastRank", -1);
    if (rank == 0) {
        if (HighScoreEffect* effect = highScoreEffect.Get()) effect->StartSequence(effect->NewRecordSequence());
    }
    StopBlinking();
    for (std::size_t i = 0; i < dateTexts.size(); ++i) {
        engine::Text* date = dateTexts[i].Get();
        if (!date) continue;
        date->text = i < rows.size() ? DateForRow(rows[i]->date) : std::string();
        date->SetColor(normalColor);
    }
    for (std::size_t i = 0; i < scoreTexts.size(); ++i) {
        engine::Text* label = scoreTexts[i].Get();
        if (!label) continue;
        if (i < rows.size()) {
            label->text = FormatScoreWithLeadingZeros(rows[i]->score);
            if (static_cast<int>(i) == rank) {
                currentHighlightIndex = rank;
                StartBlinking(rank);
            } else {
                SetRowColor(i, normalColor);
            }
        } else {
            label->text = EMPTY_ROW;
            label->SetColor(normalColor);
        }
    }
    if (engine::GameObject* panel = popupPanel.Get()) panel->SetActive(true);
}

void HighScorePopup::StartBlinking(int index) {
    if (blink_) StopSequence(blink_);
    blink_ = StartSequence(BlinkSequence(index));
}

void HighScorePopup::StopBlinking() {
    if (blink_) {
        StopSequence(blink_);
        blink_ = {};
    }
    if (currentHighlightIndex >= 0 && currentHighlightIndex < static_cast<int>(scoreTexts.size()) &&
        scoreTexts[static_cast<std::size_t>(currentHighlightIndex)])
        SetRowColor(static_cast<std::size_t>(currentHighlightIndex), normalColor);
    currentHighlightIndex = -1;
}

engine::Sequence HighScorePopup::BlinkSequence(int index) {
    if (index < 0 || index >= static_cast<int>(scoreTexts.size())) co_return;
    engine::Ref<engine::Text> label = scoreTexts[static_cast<std::size_t>(index)];
    if (!label) co_return;
    const auto row = static_cast<std::size_t>(index);
    while (label) {
        SetRowColor(row, highlightColor);
        co_await engine::WaitForSeconds(kBlinkSeconds);
        if (!label) co_return;
        SetRowColor(row, normalColor);
        co_await engine::WaitForSeconds(kBlinkSeconds);
    }
}

void HighScorePopup::ClosePopup() {
    engine::Log::Info(engine::Format("[HighScorePopup] ClosePopup called (isClosing={0})", isClosing));
    if (isClosing) {
        engine::Log::Warning("[HighScorePopup] ClosePopup already in progress. Ignoring.");
        return;
    }
    isClosing = true;
    if (engine::GameObject* transition = transitionObject.Get()) transition->SetActive(true);
    if (MarquoManager* ads = MarquoManager::Instance().Get()) {
        engine::Log::Info("[HighScorePopup] Showing interstitial ad");
        if (engine::AudioSource* music = bgmPlayer.Get()) music->Stop();
        engine::Ref<HighScorePopup> self = this;
        ads->ShowInterstitialAd([self] {
            if (HighScorePopup* popup = self.Get()) popup->OnAdClosed();
        });
        return;
    }
    engine::Log::Warning("[HighScorePopup] MarquoManager not found. Skipping ad.");
    OnAdClosed();
}

void HighScorePopup::OnAdClosed() {
    engine::Log::Info("[HighScorePopup] OnAdClosed called");
    LoadTargetSceneDirectly();
}

void HighScorePopup::Update() {
    if (!isClosing) return;
    closeTimer += engine::Time::deltaTime();
    if (closeTimer >= MAX_CLOSE_TIME) {
        engine::Log::Warning(engine::Format("[HighScorePopup] {0}秒経過 - 強制シーン遷移", 3));
        LoadTargetSceneDirectly();
    }
}

void HighScorePopup::LoadTargetSceneDirectly() {
    engine::Log::Info("[HighScorePopup] ========== LoadTargetSceneDirectly START ==========");
    engine::Keepbox& store = engine::Keepbox::Current();
    const int seen = store.GetInt(KEY_HAS_SEEN_ED, 0);
    engine::Log::Info("[HighScorePopup] hasSeenED = " + engine::ToText(seen));
    if (seen != 0) {
        engine::Log::Info("[HighScorePopup] Subsequent clear - Loading Title scene");
        LoadTitleScene();
    } else {
        engine::Log::Info("[HighScorePopup] First clear - Loading ED scene");
        store.SetInt(KEY_HAS_SEEN_ED, 1);
        store.Save();
        LoadEDScene();
    }
    engine::Log::Info("[HighScorePopup] ========== LoadTargetSceneDirectly END ==========");
}

void HighScorePopup::WatchED() {
    engine::Log::Info("[HighScorePopup] Watch ED button pressed - Loading ED scene");
    LoadEDScene();
}

void HighScorePopup::LoadEDScene() {
    engine::Log::Info("[HighScorePopup] +++++ LoadEDScene called +++++");
    LoadNamedScene(edSceneReference, DEFAULT_ED_SCENE, "ED");
}

void HighScorePopup::LoadTitleScene() {
    engine::Log::Info("[HighScorePopup] +++++ LoadTitleScene called +++++");
    LoadNamedScene(titleSceneReference, DEFAULT_TITLE_SCENE, "Title");
}

void HighScorePopup::LoadNamedScene(const engine::SceneReference& sceneRef, const char* defaultPath,
                                    const char* sceneName) {
    const std::string path = GetScenePath(sceneRef, defaultPath, sceneName);
    engine::Log::Info(std::string("[HighScorePopup] ") + sceneName + " scene path: " + path);
    if (path.empty()) {
        engine::Log::Error(std::string("[HighScorePopup] ") + sceneName + " scene path is invalid!");
        return;
    }
    engine::Log::Info("[HighScorePopup] Loading scene: " + path);
    engine::SceneManager::LoadScene(path);
    engine::Log::Info("[HighScorePopup] Scene load requested: " + path);
}

std::string HighScorePopup::GetScenePath(const engine::SceneReference& sceneRef, const std::string& defaultPath,
                                         const std::string& sceneName) {
    if (!sceneRef.empty()) return sceneRef.path;
    engine::Log::Warning("[HighScorePopup] " + sceneName +
                         " scene reference is not set. Using default: " + defaultPath);
    return defaultPath;
}

}  // namespace game
