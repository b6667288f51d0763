#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldsFwd.h"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class HighScoreEffect;

/// The results popup of a won play, shown when its object is activated. As it starts it fills the mode
/// name (in the stored language), the play's score and the difficulty's table (best first, each score
/// with its date, "---------------" for empty rows; the last win's row blinks, and first place also
/// plays the new-record effect), shows the panel, and shows
/// the watch-the-ending button only once the ending has been seen. Closing asks the ad manager for an
/// interstitial and then loads the ending after the first clear (setting "hasSeenED" and saving at once)
/// or the title after later ones; 3 s after a close the scene changes anyway, for an ad that never
/// answers. A second close while closing is ignored.
class HighScorePopup : public engine::Component {
public:
    static constexpr const char* KEY_HAS_SEEN_ED = "hasSeenED";
    static constexpr const char* DEFAULT_ED_SCENE = "Assets/Scenes/Build/ED";
    static constexpr const char* DEFAULT_TITLE_SCENE = "Assets/Scenes/Build/First/Title";
    static constexpr int MAX_DISPLAY_SCORE = 9999999;
    static constexpr float MAX_CLOSE_TIME = 3.0f;
    /// What a row the table does not fill shows.
    static constexpr const char* EMPTY_ROW = "---------------";

    /// The whole panel, parent of the overlay; shown once the rows are filled.
    engine::Ref<engine::GameObject> popupPanel;
    engine::Ref<engine::Text> currentScore;
    engine::Ref<engine::Text> difficultyText;
    /// One label per row, best first.
    std::vector<engine::Ref<engine::Text>> scoreTexts;
    engine::Ref<engine::Button> closeButton;
    /// Shown once the ending has been seen.
    engine::Ref<engine::Button> watchEDButton;
    engine::Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color highlightColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    engine::SceneReference edSceneReference;
    engine::SceneReference titleSceneReference;
    engine::Ref<HighScoreEffect> highScoreEffect;
    /// Switched on as the close begins.
    engine::Ref<engine::GameObject> transitionObject;
    /// The music, stopped before the interstitial.
    engine::Ref<engine::AudioSource> bgmPlayer;
    /// The mode names in each language, by language index (the order of the language list). A language
    /// without an entry, and Japanese (index 0) in the shipped scenes, shows "ふつうモード" / "かんたんモード".
    std::vector<std::string> normalModeNames;
    std::vector<std::string> easyModeNames;
    /// One label per row beside `scoreTexts`: the date the row's score was recorded, as stored (cut to
    /// kDateLength characters), empty for an empty row. A row's date blinks with its score.
    std::vector<engine::Ref<engine::Text>> dateTexts;

    /// Characters of a stored date that a row shows: "yyyy/MM/dd HH:mm".
    static constexpr std::size_t kDateLength = 16;

    int currentHighlightIndex = -1;
    /// The black overlay built at creation (switched off; nothing shows it).
    engine::Ref<engine::CanvasGroup> fadeOverlay;
    bool isClosing = false;
    float closeTimer = 0.0f;

    void Show();
    void Hide();
    void WatchED();
    void ClosePopup();
    void OnAdClosed();

    /// The score capped at MAX_DISPLAY_SCORE as seven digits grouped 1-3-3: 1234 is "0,001,234".
    static std::string FormatScoreWithLeadingZeros(int score);
    /// The mode name of a stored "lastDifficulty" in the language of `langID`.
    std::string ModeName(int lastDifficulty, int langID) const;
    /// A stored date as a row shows it: at most kDateLength characters (whole UTF-8 sequences).
    static std::string DateForRow(const std::string& stored);

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<HighScorePopup>& fields);

private:
    void ShowHighScores();
    void UpdateWatchEDButtonVisibility();
    void LoadTargetSceneDirectly();
    void LoadEDScene();
    void LoadTitleScene();
    void LoadNamedScene(const engine::SceneReference& sceneRef, const char* defaultPath, const char* sceneName);
    static std::string GetScenePath(const engine::SceneReference& sceneRef, const std::string& defaultPath,
                                    const std::string& sceneName);
    /// Colours row `index`'s score label and its date label.
    void SetRowColor(std::size_t index, const engine::Color& color);
    void StartBlinking(int index);
    void StopBlinking();
    engine::Sequence BlinkSequence(int index);
    void CreateFadeOverlay();

    engine::SequenceHandle blink_;
};

}  // namespace game
