/*
 * Runs coroutines and delayed calls against one engine's time. Start puts a routine in a slot and
 * runs it to its first suspension; there an awaiter hands the coroutine to one of the Wait
 * methods, which files a Wait on the matching list. RunDue picks the ready calls and the frame,
 * timed and completion waits, ResumePhysicsWaiters takes the physics ones, and both continue
 * routines through Resume. Slots are reused, so handles and waits carry a generation, and one that
 * no longer matches is ignored. An owner's scheduled_ counts its routines and calls.
 */
#include "platform/core/scheduler.hpp"

#include <algorithm>
#include <exception>

#include "platform/core/component.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"

namespace engine {

namespace {
// Equal due times fall back to seq, so entries filed earlier go first and the order stays strict.
bool DueOrder(double dueA, std::uint64_t seqA, double dueB, std::uint64_t seqB) {
    return dueA < dueB || (dueA == dueB && seqA < seqB);
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    // Game logic does not throw; a throwing routine ends and is reported.
    try {
        // Rethrown only to learn its type; the handlers below keep it from leaving the routine.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        if (scheduler) scheduler->log().Error(std::string("routine ended by exception: ") + e.what());
    } catch (...) {
        if (scheduler) scheduler->log().Error("routine ended by an unknown exception");
    }
}

// The promise's scheduler and slot must be set by now; for the root, Start does so before the
// first resume.
void NextFrameAwaiter::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitFrame(h.promise().slot, h);
}
void SecondsAwaiter::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitSeconds(h.promise().slot, h, seconds);
}
void PhysicsStepAwaiter::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitPhysicsStep(h.promise().slot, h);
}
void CompletionAwaiter::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitCompletion(h.promise().slot, h, done);
}

Scheduler::Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}

Scheduler::~Scheduler() { Clear(); }

std::uint32_t Scheduler::AllocateSlot() {
    if (!freeSlots_.empty()) {
        std::uint32_t s = freeSlots_.back();
        freeSlots_.pop_back();
        return s;
    }
    slots_.push_back({});
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

// Frees the slot and destroys its routine. Raising the generation makes every older handle and
// wait for this slot stale.
void Scheduler::Release(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.active) return;
    // A coroutine must not be destroyed while it executes, so a routine that stops itself is only
    // marked, and Resume releases it once control returns.
    if (s.running) {
        s.stopRequested = true;
        return;
    }
    s.active = false;
    s.stopRequested = false;
    ++s.generation;
    // Taken out first and destroyed last: destructors of the routine's locals may call the
    // scheduler, which must then find the slot already free. After that s may no longer be valid.
    auto root = std::exchange(s.root, {});
    s.current = {};
    if (s.owner) --s.owner->scheduled_;
    s.owner = nullptr;
    freeSlots_.push_back(slot);
    --running_;
    if (root) root.destroy();
}

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle root = routine.release();
    if (!root) return {};
    std::uint32_t slot = AllocateSlot();
    Slot& s = slots_[slot];
    s.root = root;
    s.current = root;
    s.owner = &owner;
    ++owner.scheduled_;
    s.active = true;
    ++running_;
    // Copied before the first run, since the routine may finish in it. The slot is then already
    // released, and the caller gets a handle for which IsRunning is false.
    RoutineHandle handle{slot, s.generation};
    root.promise().scheduler = this;
    root.promise().slot = slot;
    Wait first{slot, handle.generation, 0, 0, 0, {}};
    Resume(first);
    return handle;
}

void Scheduler::Resume(const Wait& wait) {
    if (wait.slot >= slots_.size()) return;
    Slot& s = slots_[wait.slot];
    // The routine was stopped after this wait was filed, and the slot may by now hold another one.
    if (!s.active || s.generation != wait.generation) return;
    coro::coroutine_handle<> h = s.current;
    s.running = true;
    h.resume();
    Slot& after = slots_[wait.slot];  // slots_ may have grown
    after.running = false;
    // Releases a finished routine or carries out a stop that came while it ran. running must be
    // false by here, or Release would only mark the slot again.
    if (after.active && after.generation == wait.generation && (after.root.done() || after.stopRequested))
        Release(wait.slot);
}

void Scheduler::Stop(RoutineHandle handle) {
    if (!handle.valid() || handle.slot >= slots_.size()) return;
    if (slots_[handle.slot].generation != handle.generation) return;
    Release(handle.slot);
}

// Calls are only marked here; RunDue removes them and lowers scheduled_. The early return
// therefore relies on that count covering cancelled calls too.
void Scheduler::StopAll(const Component& owner) {
    if (owner.scheduled_ == 0) return;
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].active && slots_[i].owner == &owner) Release(i);
    for (auto* list : {&calls_, &dueCalls_})
        for (auto& c : *list)
            if (c.ownerId == &owner) c.cancelled = true;
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    return handle.valid() && handle.slot < slots_.size() && slots_[handle.slot].active &&
           slots_[handle.slot].generation == handle.generation;
}

void Scheduler::Enqueue(std::vector<Wait>& list, std::uint32_t slot, coro::coroutine_handle<> h,
                        double due, std::shared_ptr<const bool> completion) {
    Slot& s = slots_[slot];
    // Resume continues from h, which may be a coroutine nested inside the root.
    s.current = h;
    // The frame limit keeps a wait from ending in the frame that filed it: one made in frame 10 is
    // ready in frame 11 at the earliest, even if its time has already come.
    list.push_back({slot, s.generation, due, time_.frameCount() + 1, seq_++, std::move(completion)});
}

void Scheduler::WaitFrame(std::uint32_t slot, coro::coroutine_handle<> h) {
    Enqueue(frameWaits_, slot, h, time_.timeAsDouble());
}

void Scheduler::WaitSeconds(std::uint32_t slot, coro::coroutine_handle<> h, float seconds) {
    // Written as a negation so that NaN, like zero and negative values, waits one frame.
    if (!(seconds > 0)) return WaitFrame(slot, h);
    Enqueue(timedWaits_, slot, h, time_.timeAsDouble() + seconds);
}

void Scheduler::WaitPhysicsStep(std::uint32_t slot, coro::coroutine_handle<> h) {
    Enqueue(physicsWaits_, slot, h, time_.timeAsDouble());
}

void Scheduler::WaitCompletion(std::uint32_t slot, coro::coroutine_handle<> h,
                               std::shared_ptr<const bool> done) {
    Enqueue(completionWaits_, slot, h, time_.timeAsDouble(), std::move(done));
}

void Scheduler::ScheduleCall(Component& owner, float delay, std::function<void()> fn, std::string name) {
    if (!fn) return;
    double wait = delay > 0 ? delay : 0;
    calls_.push_back({owner.ref(), &owner, std::move(fn), std::move(name), time_.timeAsDouble() + wait,
                      time_.frameCount() + 1, seq_++, false});
    ++owner.scheduled_;
}

// An empty name cancels all calls of the owner.
void Scheduler::CancelCalls(const Component& owner, std::string_view name) {
    // dueCalls_ holds the calls of a batch being run; a call may cancel a later one of it.
    for (auto* list : {&calls_, &dueCalls_})
        for (auto& c : *list)
            if (c.ownerId == &owner && (name.empty() || c.name == name)) c.cancelled = true;
}

// Looks only at calls_, so a call already taken into the running batch does not count, not even
// while its own function runs.
bool Scheduler::HasCall(const Component& owner, std::string_view name) const {
    for (const auto& c : calls_)
        if (!c.cancelled && c.ownerId == &owner && (name.empty() || c.name == name) && c.owner) return true;
    return false;
}

void Scheduler::RunDue() {
    const double now = time_.timeAsDouble();
    const std::int64_t frame = time_.frameCount();

    // Scheduled calls.
    dueCalls_.clear();
    // Splits calls_ before anything runs, so functions that schedule new calls can add to calls_
    // without disturbing the batch.
    std::erase_if(calls_, [&](Call& c) {
        if (!c.owner) return true;  // its component is gone
        if (c.cancelled) {
            --c.owner.get()->scheduled_;
            return true;
        }
        if (c.due <= now && c.notBefore <= frame) {
            dueCalls_.push_back(std::move(c));
            return true;
        }
        return false;
    });
    std::sort(dueCalls_.begin(), dueCalls_.end(),
              [](const Call& a, const Call& b) { return DueOrder(a.due, a.seq, b.due, b.seq); });
    for (auto& c : dueCalls_) {
        // Checked again for each call, because an earlier one in the batch may have removed the
        // owner or cancelled this call.
        if (c.owner && !c.owner.get()->isRemoved() && !c.cancelled) c.fn();
        // Looked up anew, as the function may have ended its owner.
        if (Component* owner = c.owner.get()) --owner->scheduled_;
    }
    dueCalls_.clear();

    // Routines.
    due_.clear();
    auto current = [&](const Wait& w) {
        return w.slot < slots_.size() && slots_[w.slot].active && slots_[w.slot].generation == w.generation;
    };
    // Moves ready waits to due_ and keeps the others in their order. Lists are handled one after
    // another, so due_ may need the sort below to mix them by due time.
    auto split = [&](std::vector<Wait>& list, auto&& ready) {
        keep_.clear();
        for (auto& w : list) {
            if (!current(w)) continue;  // its routine was stopped: the wait goes with it
            if (w.notBefore <= frame && ready(w)) due_.push_back(std::move(w));
            else keep_.push_back(std::move(w));
        }
        list.swap(keep_);
    };
    split(frameWaits_, [](const Wait&) { return true; });
    split(timedWaits_, [&](const Wait& w) { return w.due <= now; });
    // A wait without a completion flag counts as complete.
    split(completionWaits_, [](const Wait& w) { return !w.completion || *w.completion; });
    auto order = [](const Wait& a, const Wait& b) { return DueOrder(a.due, a.seq, b.due, b.seq); };
    if (!std::is_sorted(due_.begin(), due_.end(), order)) std::sort(due_.begin(), due_.end(), order);
    // Resuming may enqueue new waits; iterate a stable copy of the due list.
    for (std::size_t i = 0; i < due_.size(); ++i) Resume(due_[i]);
    due_.clear();
}

void Scheduler::ResumePhysicsWaiters() {
    due_.clear();
    // The swap leaves physicsWaits_ empty, so a routine that waits for a physics step again is
    // resumed after the next step, not in this loop.
    due_.swap(physicsWaits_);
    for (std::size_t i = 0; i < due_.size(); ++i) Resume(due_[i]);
    due_.clear();
}

void Scheduler::Clear() {
    // The owners may be gone already (scene unload): they are not touched.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        slots_[i].owner = nullptr;
        // With owner null, Release skips the scheduled_ count.
        if (slots_[i].active) Release(i);
    }
    frameWaits_.clear();
    timedWaits_.clear();
    physicsWaits_.clear();
    completionWaits_.clear();
    calls_.clear();
}

}  // namespace engine
