/*
 * Connects a component to its object, scene and scheduler, and supplies the step runners used
 * until BindSteps puts in those of a known class. Routine and scheduling calls are forwarded with
 * the component as their owner, and a change of the enabled flag is passed on to the scene's step
 * lists and the change watcher.
 */
#include "platform/core/component.hpp"

#include "platform/core/component_pool.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace engine {

namespace {
// Through the virtual table: the class is not known, so nothing is asked for ahead.
struct NoPrefetch {
    static constexpr bool kPrefetches = false;
    static void Ahead(const Component&) {}
    static void Near(const Component&) {}
};
struct VirtualPhysicsStep : NoPrefetch {
    void operator()(Component& c) const { c.OnPhysicsStep(); }
};
struct VirtualFrame : NoPrefetch {
    void operator()(Component& c) const { c.OnFrame(); }
};
struct VirtualLateFrame : NoPrefetch {
    void operator()(Component& c) const { c.OnLateFrame(); }
};
}  // namespace

const StepCalls Component::kVirtualStepCalls{
    {&RunSteps<VirtualPhysicsStep>, &RunSteps<VirtualFrame>, &RunSteps<VirtualLateFrame>}};

// Refs made by ref() are given this same flag, so it is cleared before the component's memory
// goes.
Component::~Component() { *alive_ = false; }

void* Component::operator new(std::size_t size) { return component_pool::Allocate(size); }
// The virtual destructor makes size that of the object's own class, so Free finds the list
// Allocate used.
void Component::operator delete(void* p, std::size_t size) { component_pool::Free(p, size); }

EnabledFlag& EnabledFlag::operator=(bool on) {
    if (on_ == on) return *this;
    on_ = on;
    Component& c = *owner_;
    // Before creation only the value is stored; there are no steps to update yet.
    if (c.created_ && c.owner_) {
        c.owner_->scene().UpdateSteps(c);
        if (ChangeWatcher* watcher = c.engine().changeWatcher()) watcher->ActivityChanged(c);
    }
    return *this;
}

// These three follow owner_ unchecked, so they need a component that has joined an object.
Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->engine(); }

bool Component::isActiveAndEnabled() const {
    return enabled && !removed_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // A removed component starts nothing and hands back an empty handle.
    if (removed_) return {};
    return engine().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { engine().scheduler().Stop(handle); }

void Component::StopAllRoutines() { engine().scheduler().StopAll(*this); }

void Component::Schedule(float delay, std::function<void()> fn, std::string name) {
    if (removed_) return;
    // A negative delay is reported, not refused: the call is still scheduled.
    if (delay < 0) {
        engine().log().Error("object '" + owner_->path() + "': negative delay " + std::to_string(delay) +
                             " for a scheduled call; running it at the next frame");
    }
    engine().scheduler().ScheduleCall(*this, delay, std::move(fn), std::move(name));
}

void Component::CancelScheduled(std::string_view name) { engine().scheduler().CancelCalls(*this, name); }

bool Component::IsScheduled(std::string_view name) const { return engine().scheduler().HasCall(*this, name); }

}  // namespace engine
