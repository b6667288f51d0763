#pragma once

#include "engine/core/Ref.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Component;
class Sequence;

/// Names a started sequence: stop it with `Component::StopSequence`, or `co_await` it from another
/// sequence to wait until it has finished. A handle of a finished sequence stays harmless.
struct SequenceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, Until, EndOfFrame, Sequence };

struct WaitState {
    WaitKind kind = WaitKind::None;
    std::int64_t frame = 0;    // the frame in which the wait began
    std::uint64_t serial = 0;  // the frame-loop pass serial when the wait began
    double until = 0.0;        // scaled game time at which a seconds wait is over
    std::function<bool()> predicate;
    std::uint64_t awaited = 0;
};

// A frame waits this much less than asked, so that frame times summed in floating point still reach a
// wait that is a whole number of frames long.
inline constexpr double kWaitEpsilon = 1.0e-5;

// Lets the concept below be asked of a class that is still being defined (a lambda inside its own
// body): such a class simply does not convert.
inline void AcceptComponent(const Component*) {}

template <class T>
concept ComponentClass = requires(const T* object) {
    AcceptComponent(object);
};

struct SequencePromise {
    /// A member function of a component (its object comes first) is tied to that component. g++ 12
    /// deduces `Self` as a reference type for a member's object, hence the `remove_cvref`.
    template <class Self, class... Args>
    requires ComponentClass<std::remove_cvref_t<Self>> SequencePromise(Self& self, Args&&...)
        : subject(const_cast<Component*>(static_cast<const Component*>(&self))) {}
    /// A free function, a static member or a lambda is tied to its owner only.
    SequencePromise() = default;

    Sequence get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    template <class Awaitable>
    Awaitable&& await_transform(Awaitable&& awaitable) {
        return std::forward<Awaitable>(awaitable);
    }
    /// `co_await Child();` starts the child on the same owner and waits for it.
    auto await_transform(Sequence&& child);

    WaitState wait;
    std::exception_ptr error;
    Component* owner = nullptr;
    // The component whose member function this is; empty for free functions and lambdas.
    Ref<Component> subject;
    std::uint64_t id = 0;
    bool running = false;
    bool stopped = false;
};

using SequenceCoroutine = std::coroutine_handle<SequencePromise>;

// Clock and scheduler access for the awaitables; implemented by the runtime.
std::uint64_t CurrentPassSerial();
std::int64_t CurrentFrame();
double CurrentSequenceTime();
bool IsSequenceRunning(std::uint64_t id);
SequenceHandle StartChildSequence(Component& owner, Sequence&& child);

}  // namespace detail

/// A timed sequence: a member function of a component returning `Sequence` and using `co_await`. It
/// does nothing until `Component::StartSequence` takes it; that runs its first step at once. It then
/// belongs to the component that started it (its owner) and ends for good when it returns, when it is
/// stopped, or when the owner's object is deactivated or destroyed.
///
/// A member function of a component may be started on another one (`boss.StartSequence(
/// controller.Entrance())`). It then also ends as soon as that component is destroyed (`Destroy` on it,
/// its object or a parent; not only at the end of the frame), never to resume past its current wait, so
/// its body may use that component's fields after every wait without checking. Deactivating that
/// component's object does not end it; only its owner's does. A sequence that ends this way counts as
/// stopped: whoever waits for it goes on in the next sequence pass, as after `StopSequence`. Starting it
/// once its component is being destroyed is refused with an error line. The tie comes from the
/// coroutine's first parameter, so a free or static function whose first parameter is a component
/// reference is tied to that component in the same way; other free and static functions, and lambdas,
/// are tied to their owner only. Move-only.
class [[nodiscard]] Sequence {
public:
    using promise_type = detail::SequencePromise;

    Sequence() = default;
    explicit Sequence(detail::SequenceCoroutine handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the coroutine (the scheduler takes it).
    detail::SequenceCoroutine Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    detail::SequenceCoroutine handle_;
};

inline Sequence detail::SequencePromise::get_return_object() {
    return Sequence(SequenceCoroutine::from_promise(*this));
}

namespace detail {
inline WaitState MakeWait(WaitKind kind) {
    WaitState state;
    state.kind = kind;
    return state;
}

struct SuspendFor {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(SequenceCoroutine handle) noexcept {
        state.serial = CurrentPassSerial();
        state.frame = CurrentFrame();
        handle.promise().wait = std::move(state);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the sequence pass of the next frame.
inline detail::SuspendFor NextFrame() { return {detail::MakeWait(detail::WaitKind::NextFrame)}; }

/// Resumes in the sequence pass of the first later frame whose scaled game time has reached the time of
/// the wait plus `seconds`. A wait of zero or less lasts one frame.
inline detail::SuspendFor WaitForSeconds(float seconds) {
    detail::WaitState state = detail::MakeWait(detail::WaitKind::Seconds);
    state.until = detail::CurrentSequenceTime() + static_cast<double>(seconds);
    return {std::move(state)};
}

/// Resumes in the sequence pass of the first later frame in which the predicate holds.
inline detail::SuspendFor WaitUntil(std::function<bool()> predicate) {
    detail::WaitState state = detail::MakeWait(detail::WaitKind::Until);
    state.predicate = std::move(predicate);
    return {std::move(state)};
}

/// Resumes after this frame has been rendered (or the next frame's, when awaited after that point).
inline detail::SuspendFor EndOfFrame() { return {detail::MakeWait(detail::WaitKind::EndOfFrame)}; }

namespace detail {
struct AwaitSequence {
    std::uint64_t id;
    bool await_ready() const noexcept { return !IsSequenceRunning(id); }
    void await_suspend(SequenceCoroutine handle) noexcept {
        WaitState state = MakeWait(WaitKind::Sequence);
        state.serial = CurrentPassSerial();
        state.frame = CurrentFrame();
        state.awaited = id;
        handle.promise().wait = std::move(state);
    }
    void await_resume() const noexcept {}
};

inline auto SequencePromise::await_transform(Sequence&& child) {
    return AwaitSequence{StartChildSequence(*owner, std::move(child)).id};
}
}  // namespace detail

/// `co_await handle;` waits until that sequence has finished or was stopped (also when it ended because
/// its component was destroyed).
inline detail::AwaitSequence operator co_await(SequenceHandle handle) { return {handle.id}; }

}  // namespace engine
