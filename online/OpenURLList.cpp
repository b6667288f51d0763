/*
 * Checks a button's index, starts a sequence that counts the press in the user's database node,
 * and opens the page without waiting for that count, so a missing user or a failed transaction
 * ends in a log line only.
 */
#include "online/OpenURLList.h"

#include "engine/app/Url.h"
#include "engine/cloud/DatabaseReference.h"
#include "engine/cloud/Task.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

#include "online/KelvaneInit.h"
#include "online/KelvaneUserStats.h"

#include <cstddef>
#include <optional>

namespace game {

namespace cloud = engine::cloud;

ENGINE_COMPONENT(OpenURLList)

void OpenURLList::Describe(engine::Fields<OpenURLList>& fields) {
    fields.Setting("urls", &OpenURLList::urls).Call("OpenPage", &OpenURLList::OpenPage);
}

void OpenURLList::OpenPage(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= urls.size()) {
        engine::Log::Error("無効なインデックスです。URLリストの範囲を確認してください。");
        return;
    }
    StartSequence(CountPress());
    // Through the engine's opener, which takes only http(s) addresses and starts the handler without a
    // shell, so a bad entry in the list cannot run anything.
    engine::OpenURL(urls[static_cast<std::size_t>(index)]);
}

engine::Sequence OpenURLList::CountPress() {
    const engine::Ref<KelvaneInit> kelvane = KelvaneInit::Instance();
    const std::optional<cloud::DatabaseReference> userRoot =
        kelvane ? kelvane->GetUserRoot() : std::optional<cloud::DatabaseReference>();
    // Covers both a missing KelvaneInit instance and one that has no user root to give; the press
    // then goes uncounted.
    if (!userRoot) {
        engine::Log::Warning("User root is null");
        co_return;
    }
    const engine::Task<cloud::Value> count = KelvaneUserStats::XButtonClickCountAsync(*userRoot);
    // Suspends until the transaction has finished; the lambda may hold `count` by reference
    // because the task lives in the coroutine frame across the wait.
    co_await engine::WaitUntil([&count] { return count.IsCompleted(); });
    if (count.IsCompletedSuccessfully()) {
        engine::Log::Info("XButton log OK");
    } else {
        engine::Log::Error("XButton log failed: " + count.Exception());
    }
}

}  // namespace game
