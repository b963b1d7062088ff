/*
 * Defines the scene object and the typed searches over its components, its descendants and its
 * ancestors. Searches go through GetComponent or GetComponents on each object, while
 * VisitDepthFirst decides which objects below are reached. The templates follow the class because
 * they need the complete Component type, whose header is included between the two parts. Pointers
 * returned by searches are not owning; ref() gives a handle that can tell when the object has
 * gone.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component_pool.hpp"
#include "platform/core/rect_layout.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/transform.hpp"

namespace engine {

class Component;
class Scene;
class Engine;

// A scene object: name, tag, layer, active flag, transform and ordered components.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    // Not copyable, as the transform and the components refer back to this very object.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Objects come from the component pool (see component_pool.hpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    bool SetLayer(int layer);  // refuses values outside 0..31

    // The object's own switch; activeInHierarchy() is the state that live searches use, and it can
    // be false while this is true.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // UI rectangle layout; present when the object is a UI rectangle.
    std::optional<RectLayout> rect;

    // In the scene tree (not a template and not yet being built).
    bool isLive() const { return live_; }
    bool isTemplate() const { return template_; }
    // Its removal is being carried out; lookups skip it.
    bool isRemoved() const { return removed_; }
    std::string path() const;  // names from the root, "Canvas/Panel/Coin 1"

    Ref<GameObject> ref() { return Ref<GameObject>(this, alive_); }

    // Components.
    const component_pool::Vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Attaches a ready-made component without binding its steps; the template below binds them
    // first and then comes here.
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Depth-first from this object; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its parent chain.
    template <class T> T* GetComponentInParent() const;

private:
    friend class Scene;
    friend class Transform;
    friend class Engine;
    // f returns false to keep the walk out of that object's children; siblings are still visited.
    template <class F> void VisitDepthFirst(bool includeInactive, F&& f) const;

    // Not owned; the scene must outlive the object.
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Stays false until the object is placed in a scene, even though activeSelf_ starts true.
    bool activeInHierarchy_ = false;
    bool live_ = false;
    bool template_ = false;
    bool removed_ = false;
    double removalDue_ = -1;  // scaled time of the earliest removal request; -1 for none
    std::size_t storeIndex_ = 0;  // its place in the scene's store
    Transform transform_;
    component_pool::Vector<std::unique_ptr<Component>> components_;
    // Shared with the handles from ref() and cleared by the destructor.
    AliveFlag alive_ = NewAliveFlag();
};

}  // namespace engine

#include "platform/core/component.hpp"

namespace engine {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Must be done here, where the concrete type T is still known; the call below sees only a
    // Component.
    component->template BindSteps<T>();
    return static_cast<T&>(AddComponent(std::move(component)));
}

// Returns the first match in list order, or null. Components under removal are passed over, so a
// second T can be found while the first is going away.
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = c->As<T>(); t && !c->isRemoved()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
        if (auto* t = c->As<T>(); t && !c->isRemoved()) found.push_back(t);
    return found;
}

template <class F>
void GameObject::VisitDepthFirst(bool includeInactive, F&& f) const {
    // A live object is judged by its combined state, so starting below a switched-off parent finds
    // nothing. Objects that are not live have no such state to go by, and only the next test
    // applies to them.
    if (!includeInactive && !activeInHierarchy_ && live_) return;
    // For a template, a switched-off object hides its whole branch: with Panel off and Coin on
    // beneath it, neither is visited.
    if (!includeInactive && !activeSelf_) return;
    if (!f(*this)) return;
    for (Transform* child : transform_.children()) {
        // f is passed on as the same object and not forwarded, so what it gathers is shared by all
        // levels.
        child->gameObject().VisitDepthFirst(includeInactive, f);
    }
}

// Parents come before their children, so this object's own component wins over one further down.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDepthFirst(includeInactive, [&](const GameObject& o) {
        // Needed because returning false does not stop the walk: siblings still call in, and
        // without this test a later one would overwrite the result.
        if (found) return false;
        found = o.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

// Lists matches parent first, then branch by branch, with several from one object kept in its
// component order.
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitDepthFirst(includeInactive, [&](const GameObject& o) {
        for (T* t : o.GetComponents<T>()) found.push_back(t);
        return true;
    });
    return found;
}

// The nearest match wins. Active flags are not looked at, so a component on an inactive ancestor
// is found too.
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine
