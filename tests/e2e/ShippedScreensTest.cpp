#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "tests/common/ScreenBox.h"
#include "tests/e2e/ShippedScreensWalk.h"

namespace {

/// True for a code point of kana or kanji (hiragana, katakana, CJK ideographs, half-width katakana, the
/// Japanese punctuation block): what an English player cannot read.
bool IsJapanese(std::uint32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0x31F0 && c <= 0x31FF);
}

bool HoldsJapanese(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > text.size()) return false;
        std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (IsJapanese(c)) return true;
        i += length;
    }
    return false;
}

}  // namespace

TEST(ShippedScreensJapaneseCheck, TellsKanaAndKanjiFromLatinText) {
    for (const char* japanese : {"終了", "はい", "いいえ", "かんたんモード", "広告", "スキップ", "NEW しんきろく！"})
        EXPECT_TRUE(HoldsJapanese(japanese)) << japanese;
    for (const char* other : {"Quit", "NEW RECORD!", "0,001,234", "2025/03/09 18:05", "◀", "▶", "23.4 m", ""})
        EXPECT_FALSE(HoldsJapanese(other)) << other;
}

// A player who chose English reads no Japanese on any screen of the game: every scene, the how-to-play
// pager, the records panel, the credits page, the settings panel, the quit dialog, the pause panel (its
// settings too), the results, the game-over screen (its figures and both buttons) and the ad card.
TEST(ShippedScreens, EnglishShowsNoJapaneseAnywhere) {
    testsupport::ShippedScreensWalk walk(540, 960, 1);
    walk.Run([](const std::string&) {});
    // Each text once, with the first place it showed.
    std::map<std::string, std::string> flagged;
    for (const auto& drawn : walk.renderer().texts) {
        if (HoldsJapanese(drawn.text)) flagged.emplace(drawn.text, drawn.where);
    }
    for (const auto& [text, where] : flagged) ADD_FAILURE() << "\"" << text << "\" shown in English (" << where << ")";
    // The walk reached every screen: each of these steps drew texts of its own (the ad card draws the
    // same texts in both stages, so only the first shows them).
    std::set<std::string> steps;
    for (const auto& drawn : walk.renderer().texts) steps.insert(drawn.where);
    for (const char* step : {"Title, start", "Title, how-to-play page 1", "Title, how-to-play page 2",
                             "Title, how-to-play page 3", "Title, records", "Title, credits", "Title, settings",
                             "Title, quit dialog", "OP, start", "OP, pages", "ED, pages", "Game, opening",
                             "Game, pause", "GameLegs, pause", "Game, results", "Game, results with the ending button",
                             "Game, lost", "Game, the ad after the game-over screen", "GameLegs, results"})
        EXPECT_TRUE(steps.count(step)) << "nothing was drawn at " << step;
}

// Every text the game shows, in both languages at the default window and at the reference size, is laid
// out in the lines it was written in (the layout never has to break one, which would leave a word on a
// line of its own) and those lines fit the box the text is drawn in: no wider than the label's rect, no
// taller than it plus the font's own leading (half the font size), and inside the picture the label sits
// on (a speech bubble, a button, a card) when its parent has one.
TEST(ShippedScreens, EveryTextFitsItsBoxInBothLanguagesAtBothSizes) {
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{540, 960}, Size{1080, 1920}}) {
        for (const int langID : {0, 1}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + ", langID " +
                         std::to_string(langID));
            testsupport::ShippedScreensWalk walk(size.width, size.height, langID);
            // Canvas units per output pixel: the canvases are scaled from a 1080-unit-wide reference.
            const float pixel = 1080.0f / static_cast<float>(size.width);
            std::set<std::string> reported;
            std::set<std::string> measured;
            walk.Run([&](const std::string& where) {
                for (const engine::Text* text : testsupport::ShownTexts()) {
                    const engine::Vec2 drawn = text->renderedSize();
                    const engine::RectTransform* rect = text->rectTransform();
                    if (text->text.empty() || drawn.x <= 0.0f || !rect) continue;
                    measured.insert(text->text);
                    const engine::Rect box = rect->rect();
                    const bool tooWide = drawn.x > box.width - pixel;
                    const bool tooTall = drawn.y > box.height + 0.5f * static_cast<float>(text->fontSize);
                    const engine::Transform* parent = text->transform().parent();
                    const bool onPicture = parent && parent->gameObject().GetComponent<engine::Image>() &&
                                           parent->gameObject().GetComponent<engine::RectTransform>();
                    const bool outsidePicture =
                        onPicture && !testsupport::LinesOf(*text).Inside(testsupport::BoxOf(parent->gameObject()));
                    if (!tooWide && !tooTall && !outsidePicture) continue;
                    const std::string name = text->gameObject().name() + " \"" + text->text + "\"";
                    if (!reported.insert(name).second) continue;
                    ADD_FAILURE() << name << " (" << where << ") is " << drawn.x << " x " << drawn.y << " in a box of "
                                  << box.width << " x " << box.height
                                  << (tooWide   ? ": its lines reach past the box's width, or were broken to fit it"
                                      : tooTall ? ": its lines run past the box's height"
                                                : ": its lines reach out of " + parent->gameObject().name());
                }
            });
            EXPECT_GT(measured.size(), 50u) << "the walk laid out the game's texts (is the font there?)";
        }
    }
}
