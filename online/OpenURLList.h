#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <string>
#include <vector>

namespace game {

/// The link buttons' component: each button calls `OpenPage` with its index into `urls`. A press opens
/// the page with the system's handler and counts the press in the signed-in user's
/// "XButtonClickCount"; the page opens whether or not the cloud is there.
class OpenURLList : public engine::Component {
public:
    /// Setting. 開きたいサイトのURLリスト The addresses of the pages to open (http or https).
    std::vector<std::string> urls;

    /// Opens `urls[index]` and counts the press; an index outside the list logs an error and does
    /// nothing else.
    void OpenPage(int index);
    static void Describe(engine::Fields<OpenURLList>& fields);

private:
    engine::Sequence CountPress();
};

}  // namespace game
