#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/core/component_type.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/step_pass.hpp"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Engine;
class Collider;
template <class T> class TypeBuilder;
struct Collision;
struct PointerEvent;

// Which per-step hooks a component type overrides; the engine steps only those. A type
// that overrides a trigger or collision hook also takes contacts: only such components
// make physics follow the contacts of their objects' colliders.
enum StepHooks : std::uint8_t {
    kStepsPhysics = 1,
    kStepsFrame = 2,
    kStepsLateFrame = 4,
    kStepsAll = 7,
    kTakesContacts = 8,
    kAllHooks = 15
};

// A component's enabled flag: reads and writes as a bool. A change tells the scene, so
// that the passes hold only the components they call.
class EnabledFlag {
public:
    explicit EnabledFlag(Component& owner) : owner_(&owner) {}
    EnabledFlag(const EnabledFlag&) = delete;
    EnabledFlag& operator=(const EnabledFlag& other) { return *this = static_cast<bool>(other); }
    EnabledFlag& operator=(bool on);
    operator bool() const { return on_; }

private:
    bool on_ = true;
    Component* owner_;
};

// A behaviour attached to a scene object. Inactive objects and disabled components get
// no steps and no events.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Components come from the component pool (see component_pool.hpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) { ::operator delete(p, align); }

    EnabledFlag enabled{*this};

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    bool isActiveAndEnabled() const;
    bool isRemoved() const { return removed_; }
    bool wasCreated() const { return created_; }
    bool wasStarted() const { return started_; }
    // It overrides a trigger or collision hook (or was made without AddComponent<T> or
    // the type registry, so that nobody knows).
    bool takesContacts() const { return (stepHooks_ & kTakesContacts) != 0; }

    template <class T> T* GetComponent() const;
    // This component as a T (its class or one of its bases or interfaces), or null.
    template <class T> T* As() { return type_ ? type_->Cast<T>(this) : dynamic_cast<T*>(this); }
    template <class T> const T* As() const { return const_cast<Component*>(this)->As<const T>(); }

    // Timed routines: the first part runs inside this call, up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Runs fn after delay seconds of scaled time (0: the next frame); dropped with the component.
    void Schedule(float delay, std::function<void()> fn, std::string name = {});
    void CancelScheduled(std::string_view name = {});  // empty name: every call of this component
    bool IsScheduled(std::string_view name = {}) const;

    // Lifecycle hooks.
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnRemove() {}

    // Physics events.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTap() {}

    // Pointer events on UI elements.
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}

    Ref<Component> ref() { return Ref<Component>(this, alive_); }
    template <class T> Ref<T> refAs() { return Ref<T>(As<T>(), alive_); }

    // Called by AddComponent<T> and by the type registry's factories, with T the class the
    // component was made as; components made any other way are stepped in every pass,
    // through their virtual hooks.
    template <class T> static constexpr std::uint8_t StepHooksOf();
    template <class T> void BindSteps();

    // The lists of steps a component can be on: physics, frame, late frame.
    static constexpr int kStepLists = 3;

private:
    static const StepCalls kVirtualStepCalls;
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class StepList;
    friend class EnabledFlag;
    friend class Scheduler;
    // Read together on every step: kept next to each other.
    bool ownerActive_ = false;  // copy of the owner's activeInHierarchy
    std::uint8_t stepHooks_ = kAllHooks;
    const StepCalls* stepCalls_ = &kVirtualStepCalls;
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;  // its own class; set when it joins an object
    bool created_ = false;
    bool started_ = false;
    bool pendingStart_ = false;
    bool removed_ = false;
    bool stepping_ = false;  // on the step lists of its hooks: created, started, active and enabled
    std::uint32_t pendingIndex_ = 0;  // its place in the scene's pending start steps
    std::uint64_t order_ = 0;         // creation order in its scene, from 1
    std::uint32_t joinSlot_[kStepLists] = {};  // kept by the step lists
    mutable std::uint32_t scheduled_ = 0;      // routines and calls the scheduler holds for it
    double removalDue_ = -1;
    AliveFlag alive_ = NewAliveFlag();
};

}  // namespace engine

#include "platform/core/game_object.hpp"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

namespace detail {
// The runners of T's hooks, called without the virtual table (so the hook's body goes
// into the runner's loop): right for components whose own class is T.
template <class T>
struct StepCallsOf {
    // A class whose steps read other objects can name them in a PrefetchSteps() const
    // member: its components' memory is then asked for some turns ahead, and what they
    // name a few turns later, once their own lines are there. (For the rest the asking
    // costs more than it saves while the pass fits in the cache.)
    struct Prefetch {
        static constexpr bool kPrefetches = requires(const T& t) { t.PrefetchSteps(); };
        static void Ahead(const Component& c) { PrefetchObject(&c, sizeof(T)); }
        static void Near(const Component& c) {
            if constexpr (kPrefetches) static_cast<const T&>(c).PrefetchSteps();
        }
    };
    struct Physics : Prefetch {
        void operator()(Component& c) const { static_cast<T&>(c).T::OnPhysicsStep(); }
    };
    struct Frame : Prefetch {
        void operator()(Component& c) const { static_cast<T&>(c).T::OnFrame(); }
    };
    struct LateFrame : Prefetch {
        void operator()(Component& c) const { static_cast<T&>(c).T::OnLateFrame(); }
    };
    static constexpr StepCalls value{{&RunSteps<Physics>, &RunSteps<Frame>, &RunSteps<LateFrame>}};
};
}  // namespace detail

template <class T>
void Component::BindSteps() {
    static_assert(std::is_base_of_v<Component, T>);
    stepHooks_ = StepHooksOf<T>();
    stepCalls_ = &detail::StepCallsOf<T>::value;
    type_ = &ComponentType::Of<T>();
}

template <class T>
constexpr std::uint8_t Component::StepHooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) hooks |= kStepsPhysics;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) hooks |= kStepsFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) hooks |= kStepsLateFrame;
    using Trigger = void (Component::*)(Collider&);
    using Contact = void (Component::*)(const Collision&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Trigger> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), Trigger> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), Trigger> ||
                  !std::is_same_v<decltype(&T::OnCollisionEnter), Contact> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), Contact> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), Contact>)
        hooks |= kTakesContacts;
    return hooks;
}

}  // namespace engine
