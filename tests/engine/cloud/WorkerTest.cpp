#include "engine/cloud/detail/Worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using engine::cloud::detail::Worker;

// The end of a run waits a bounded while for the cloud's last jobs: the wait reports whether they ran.
TEST(CloudWorker, ABoundedWaitForIdleSaysWhetherEveryPostedJobHasRun) {
    Worker worker;
    EXPECT_TRUE(worker.WaitForIdle(std::chrono::milliseconds(0))) << "nothing posted";

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool ran = false;
    ASSERT_TRUE(worker.Post([released] { released.wait(); }));
    ASSERT_TRUE(worker.Post([&ran] { ran = true; }));
    EXPECT_FALSE(worker.WaitForIdle(std::chrono::milliseconds(20))) << "the first job still blocks";
    EXPECT_FALSE(ran);

    release.set_value();
    EXPECT_TRUE(worker.WaitForIdle(std::chrono::seconds(30)));
    EXPECT_TRUE(ran);
}
