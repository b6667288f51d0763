#pragma once

#include "engine/cloud/Task.h"

#include <gtest/gtest.h>

namespace testsupport {

/// Waits for a cloud task and returns whether it succeeded, with its error in the failure message.
template <class T>
::testing::AssertionResult Succeeds(const engine::Task<T>& task) {
    task.Wait();
    if (task.IsCompletedSuccessfully()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the task " << (task.IsCanceled() ? "was cancelled: " : "faulted: ")
                                         << task.Exception();
}

}  // namespace testsupport
