/*
 * Defines the coroutine type for timed work and the objects it can co_await. A Routine owns its
 * coroutine frame, which starts suspended; awaiting another Routine hands that one the same
 * scheduler and slot, runs it, and resumes the awaiting one when it ends. The small awaiters
 * receive the suspended routine's handle in await_suspend, while a Completion shares a flag that
 * the waiting side reads.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/core/compat.hpp"

namespace engine {

class Scheduler;

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
    std::uint32_t slot = UINT32_MAX;
    std::uint32_t generation = 0;
    bool valid() const { return slot != UINT32_MAX; }
    bool operator==(const RoutineHandle&) const = default;
};

// A timed routine: a coroutine that waits with co_await NextFrame(), Seconds(t),
// NextPhysicsStep(), a Completion, or another Routine (runs it to its end).
class [[nodiscard]] Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t slot = UINT32_MAX;
        coro::coroutine_handle<> continuation;  // the routine awaiting this one

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Calling the coroutine does not run its body yet, which leaves time to fill in scheduler
        // and slot before its first wait.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            // Control passes straight to the awaiting routine; without one, the no-op coroutine
            // returns it to whoever resumed this routine. The frame stays suspended at its end, so
            // done() can still be read and the owner destroys it.
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                if (auto next = h.promise().continuation) return next;
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    // Destroying a frame also destroys its locals, so a nested Routine held there goes with it.
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // The caller takes over the frame and must destroy it.
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it inside the awaiting one until it returns.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    // Returning handle_ starts the inner routine at once. Its scheduler, slot and continuation
    // must be set by then, since it may reach a wait or its end before control comes back.
    coro::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        handle_.promise().scheduler = awaiting.promise().scheduler;
        handle_.promise().slot = awaiting.promise().slot;
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    void await_resume() noexcept {}

private:
    Handle handle_;
};

// Completion that routines can wait on (web requests use it).
class Completion {
public:
    Completion() : done_(std::make_shared<bool>(false)) {}
    void Complete() { *done_ = true; }
    bool done() const { return *done_; }
    std::shared_ptr<const bool> flag() const { return done_; }

private:
    // Shared with the waiters, so the flag can outlive the Completion; copies of a Completion set
    // the same flag.
    std::shared_ptr<bool> done_;
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct SecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct PhysicsStepAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct CompletionAwaiter {
    std::shared_ptr<const bool> done;
    // With no flag, or one already set, the routine goes on without suspending.
    bool await_ready() const noexcept { return !done || *done; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline NextFrameAwaiter NextFrame() { return {}; }
// Waits t seconds of scaled time; 0 or less waits for the next frame.
inline SecondsAwaiter Seconds(float t) { return {t}; }
inline PhysicsStepAwaiter NextPhysicsStep() { return {}; }
inline CompletionAwaiter Until(const Completion& c) { return {c.flag()}; }

}  // namespace engine
