/*
 * Fills the credits page from a text resource and opens and closes its overlay. The first Open
 * loads the text, checks its size and passes it through ShownText into the label; each Open then
 * brings the page to the front, activates it and starts the slide if there is one.
 */
#include "ui/CreditsPage.h"

#include "engine/app/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"

#include "effects/WipeIn.h"

#include <algorithm>
#include <optional>

namespace game {

ENGINE_COMPONENT(CreditsPage)

void CreditsPage::Describe(engine::Fields<CreditsPage>& fields) {
    fields.Setting("bodyText", &CreditsPage::bodyText)
        .Setting("resourceName", &CreditsPage::resourceName)
        .Setting("entrance", &CreditsPage::entrance)
        .Call("Open", &CreditsPage::Open)
        .Call("Close", &CreditsPage::Close);
}

std::string CreditsPage::ShownText(std::string_view source) {
    std::string shown;
    std::size_t at = 0;
    while (at < source.size()) {
        std::size_t end = source.find('\n', at);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with('#')) {
            // For a line of nothing but "#" the search returns npos; min cuts that to the line's
            // length, so the line becomes empty and remove_prefix stays within it.
            line.remove_prefix(std::min(line.find_first_not_of('#'), line.size()));
            if (line.starts_with(' ')) line.remove_prefix(1);
        }
        // Asks for the position and not whether `shown` is empty, so a blank first line keeps its
        // break.
        if (at > 0) shown += '\n';
        shown += line;
        at = end + 1;
    }
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return shown;
}

void CreditsPage::Open() {
    if (!loaded_) {
        // Set before the load, so a missing or oversized resource is logged once and not tried
        // again at later openings.
        loaded_ = true;
        const std::optional<std::string> source = engine::Resources::Load(resourceName);
        if (!source) {
            engine::Log::Error("[CreditsPage] Resources/" + resourceName + ".txt not found; the page stays empty.");
        } else if (source->size() > kMaxBytes) {
            engine::Log::Error("[CreditsPage] Resources/" + resourceName + ".txt is larger than " +
                               std::to_string(kMaxBytes) + " bytes; the page stays empty.");
        } else if (engine::Text* body = bodyText.Get()) {
            body->text = ShownText(*source);
        }
    }
    transform().SetAsLastSibling();
    gameObject().SetActive(true);
    if (WipeIn* wipe = entrance.Get()) wipe->SlideInAgain();
}

void CreditsPage::Close() { gameObject().SetActive(false); }

}  // namespace game
