#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/routine.hpp"

namespace engine {

class Component;
class Log;
class Time;

// Timed routines and scheduled calls of one engine.
class Scheduler {
public:
    Scheduler(const Time& time, Log& log);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t runningCount() const { return running_; }

    void ScheduleCall(Component& owner, float delay, std::function<void()> fn, std::string name);
    void CancelCalls(const Component& owner, std::string_view name);
    bool HasCall(const Component& owner, std::string_view name) const;

    // Frame step 6: due scheduled calls, then routines whose wait is over, in due order.
    void RunDue();
    // After each physics step's events.
    void ResumePhysicsWaiters();
    // Ends every routine and call (scene unload).
    void Clear();

    // Used by the awaiters.
    void WaitFrame(std::uint32_t slot, coro::coroutine_handle<> h);
    void WaitSeconds(std::uint32_t slot, coro::coroutine_handle<> h, float seconds);
    void WaitPhysicsStep(std::uint32_t slot, coro::coroutine_handle<> h);
    void WaitCompletion(std::uint32_t slot, coro::coroutine_handle<> h, std::shared_ptr<const bool> done);
    Log& log() { return log_; }

private:
    struct Slot {
        Routine::Handle root;
        coro::coroutine_handle<> current;  // innermost suspended coroutine
        const Component* owner = nullptr;  // counts its routines in scheduled_
        std::uint32_t generation = 0;
        bool active = false;
        bool running = false;        // inside resume(); destroyed afterwards if stopped
        bool stopRequested = false;
    };
    struct Wait {
        std::uint32_t slot;
        std::uint32_t generation;
        double due;             // scaled time from which it may resume
        std::int64_t notBefore; // first frame in which it may resume
        std::uint64_t seq;
        std::shared_ptr<const bool> completion;
    };
    struct Call {
        Ref<Component> owner;
        const Component* ownerId;
        std::function<void()> fn;
        std::string name;
        double due;
        std::int64_t notBefore;
        std::uint64_t seq;
        bool cancelled = false;
    };

    std::uint32_t AllocateSlot();
    void Release(std::uint32_t slot);
    void Resume(const Wait& wait);
    void Enqueue(std::vector<Wait>& list, std::uint32_t slot, coro::coroutine_handle<> h, double due,
                 std::shared_ptr<const bool> completion = {});

    const Time& time_;
    Log& log_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Wait> frameWaits_, timedWaits_, physicsWaits_, completionWaits_;
    std::vector<Wait> due_, keep_;
    std::vector<Call> calls_;
    std::vector<Call> dueCalls_;
    std::uint64_t seq_ = 0;
    std::size_t running_ = 0;
};

}  // namespace engine
