#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {
class Text;
}  // namespace engine

namespace game {

class WipeIn;
/// The title's credits page: the text resource `resourceName` (Resources/Credits.txt, the same text as
/// docs/CREDITS.md), shown in `bodyText` with its markup taken off (a heading's "# "). The page's object
/// is the overlay: `Open` fills the text the first time and activates it in front of everything else on
/// its canvas, `Close` deactivates it (the × button and Escape). A missing or oversized resource is
/// logged as an error and the page shows no text.
class CreditsPage : public engine::Component {
public:
    /// Larger resources are refused: the page has room for a few dozen lines.
    static constexpr std::size_t kMaxBytes = 16 * 1024;

    engine::Ref<engine::Text> bodyText;
    std::string resourceName = "Credits";
    /// Slides the page's card in each time it opens; optional.
    engine::Ref<WipeIn> entrance;

    /// The text as the page shows it: each line as written, a heading's leading "#"s and the space after
    /// them removed, the blank line at the end dropped.
    static std::string ShownText(std::string_view source);

    void Open();
    void Close();

    static void Describe(engine::Fields<CreditsPage>& fields);

private:
    bool loaded_ = false;
};

}  // namespace game
