#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::cloud::detail {

/// One thread that runs posted jobs one at a time, in the order they were posted.
class Worker {
public:
    Worker();
    /// Stop().
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /// Queues a job; false (the job dropped) once Stop() has begun.
    bool Post(std::function<void()> job);
    /// Blocks until every job posted so far has run.
    void WaitForIdle();
    /// The same, giving up after `limit`: true when every job posted so far has run.
    bool WaitForIdle(std::chrono::milliseconds limit);
    /// Refuses new jobs, lets the queued ones run to their end, and joins the thread. Idempotent.
    void Stop();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    bool busy_ = false;
    std::thread thread_;
};

}  // namespace engine::cloud::detail
