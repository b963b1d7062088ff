#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/step_list.hpp"

namespace engine {

class Engine;
class Camera;

// The objects of one loaded scene, their templates, and the lifecycle bookkeeping.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // A new object in the scene: a root, or the last child of parent. Creation steps of
    // components added to it later run as they are added.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A new object outside the scene tree; it joins with Attach.
    GameObject& CreateDetached(std::string name);
    // Puts a detached tree into the scene (as a root, or under parent) and runs the
    // creation steps of its active components.
    void Attach(GameObject& detachedRoot, Transform* parent = nullptr, bool worldPositionStays = false);

    // Templates: object trees kept outside the scene for cloning.
    GameObject& CreateTemplateObject(std::string name);
    void AddTemplate(const std::string& name, GameObject& root);
    GameObject* FindTemplate(std::string_view name) const;
    std::vector<std::string> TemplateNames() const;  // in the order they were added

    const std::vector<GameObject*>& rootObjects() const { return roots_; }

    // Lookups over live objects in scene order (depth-first).
    template <class T> T* FindFirst() const;
    template <class T> std::vector<T*> FindAll() const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view nameOrPath) const;   // active objects; "A/B" is a path
    GameObject* FindByPath(std::string_view path) const;   // inactive objects too

    // Removal after delay seconds (0: at the end of this frame); the earliest request wins.
    void Remove(GameObject& object, float delay = 0);
    void Remove(Component& component, float delay = 0);

    // Depth-first visit of every live object, inactive ones included.
    template <class F> void ForEachObject(F&& f) const;

    // Every created, not removed component that is a T, in creation order, kept as
    // components are created and removed: what a service needs each frame without a walk
    // over the scene. The first call for a T in a scene finds those made so far.
    // f(T&) for each; the caller checks activity (isActiveAndEnabled) itself.
    template <class T, class F> void ForEachOf(F&& f);
    // The same, as a list of those on active objects (disabled ones included).
    template <class T> std::vector<T*> ActiveOf() {
        std::vector<T*> found;
        ForEachOf<T>([&](T& t) {
            if (t.gameObject().activeInHierarchy()) found.push_back(&t);
        });
        return found;
    }
    // The created cameras, in creation order.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    // Whether a comes before b in scene order (depth-first).
    static bool InSceneOrder(const GameObject& a, const GameObject& b);
    // Grows when objects change places among their siblings or parents (a new object
    // added last changes nobody's order).
    std::uint64_t orderVersion() const { return orderVersion_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class EnabledFlag;

    void OnBecameActive(GameObject& root);   // creation steps for a newly active subtree
    void UpdateActiveInHierarchy(GameObject& object);
    void CreateComponent(Component& c);      // runs OnCreate, queues the start step
    void RunPendingStarts();
    void ProcessDueRemovals();
    // The subtree, hooks included. At teardown the objects stay in the store (unreachable
    // through references) until the whole scene goes.
    void RemoveNow(GameObject& object, bool teardown = false);
    // Puts the component on its step lists or takes it off, as it now takes part or not.
    void UpdateSteps(Component& c);
    void LeaveSteps(Component& c);
    void DropPendingStart(Component& c);
    void Track(Component& c);
    void Untrack(Component& c);
    struct TrackedSet {
        std::uint32_t query;  // the type's lookup number
        bool (*is)(Component&);
        std::vector<std::pair<std::uint64_t, Component*>> items;  // by order; null where one went
        std::size_t holes = 0;
    };
    TrackedSet& SetFor(std::uint32_t query, bool (*is)(Component&));
    void Compact(TrackedSet& set);
    void RemoveComponentNow(Component& component);
    void DestroyAll();                        // scene unload
    void Reparent(GameObject& object, Transform* parent, int index, bool worldPositionStays);
    void StartBuilt();                        // creation steps of a freshly built scene
    void Unlink(GameObject& object);
    static std::uint32_t TrackedQuery();

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> store_;
    std::vector<GameObject*> roots_;
    std::vector<std::pair<std::string, GameObject*>> templates_;
    // The started, active, enabled components with those hooks.
    StepList physicsSteps_{0}, frameSteps_{1}, lateFrameSteps_{2};
    std::uint64_t nextOrder_ = 1;
    std::uint64_t orderVersion_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<std::unique_ptr<TrackedSet>> tracked_;
    std::vector<Component*> pendingStart_, pendingKeep_;  // null where a component went
    std::vector<GameObject*> subtreeScratch_;  // kept by RemoveNow
    std::vector<Ref<GameObject>> removals_;
    std::vector<Ref<Component>> componentRemovals_;
    bool building_ = true;  // objects made while building wait for StartBuilt
};

template <class F>
void Scene::ForEachObject(F&& f) const {
    struct Walk {
        static void Visit(GameObject& o, F& f) {
            f(o);
            for (Transform* c : o.transform().children()) Visit(c->gameObject(), f);
        }
    };
    for (GameObject* root : roots_) Walk::Visit(*root, f);
}

template <class T, class F>
void Scene::ForEachOf(F&& f) {
    static const std::uint32_t query = TrackedQuery();
    TrackedSet& set = SetFor(query, [](Component& c) { return c.As<T>() != nullptr; });
    if (set.holes * 2 > set.items.size()) Compact(set);
    for (std::size_t i = 0; i < set.items.size(); ++i)
        if (Component* c = set.items[i].second) f(*c->As<T>());
}

template <class T>
T* Scene::FindFirst() const {
    for (GameObject* root : roots_)
        if (T* t = root->GetComponentInChildren<T>(false)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindAll() const {
    std::vector<T*> found;
    for (GameObject* root : roots_)
        for (T* t : root->GetComponentsInChildren<T>(false)) found.push_back(t);
    return found;
}

}  // namespace engine
