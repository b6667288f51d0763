/*
 * Runs queued jobs on one thread, with the queue and both flags guarded by mutex_. Post signals
 * wake_ to start the loop in Run, which signals idle_ when the queue has drained.
 */
#include "engine/cloud/detail/Worker.h"

namespace engine::cloud::detail {

// thread_ is declared last in the class, so the members Run uses exist before it starts.
Worker::Worker() : thread_([this] { Run(); }) {}

Worker::~Worker() { Stop(); }

bool Worker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void Worker::WaitForIdle() {
    std::unique_lock lock(mutex_);
    // busy_ covers the job already taken off the queue. Jobs posted during the wait prolong it.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

bool Worker::WaitForIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return jobs_.empty() && !busy_; });
}

void Worker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void Worker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping, and everything queued has run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The job runs unlocked, so it may itself call Post.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace engine::cloud::detail
