#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <string>
#include <vector>

namespace game {

class HowToPlayPager;

/// The how-to-play pages in every language: one list of page descriptions per language, in the order
/// of the language list. Whenever the stored language ("langID") changes it writes that language's
/// descriptions into the pager's pages and the page on show, so the pager itself stays one list.
/// A language without a list (or with too few entries) keeps the descriptions the pager has.
class HowToPlayTranslations : public engine::Component {
public:
    struct Language {
        std::vector<std::string> descriptions;
        static void Describe(engine::Fields<Language>& fields);
    };

    engine::Ref<HowToPlayPager> pager;
    std::vector<Language> languages;

    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<HowToPlayTranslations>& fields);

private:
    void Apply(int langID);

    int applied_ = -1;
};

}  // namespace game
