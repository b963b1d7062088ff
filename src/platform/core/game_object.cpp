/*
 * Holds the parts of a scene object that need the full scene and engine types: its pooled memory,
 * checked setters, its path and the attaching of components. Changes are recorded on the object
 * first and passed to the scene only once the object is live, so templates and objects under
 * construction can be set up without side effects.
 */
#include "platform/core/game_object.hpp"

#include "platform/core/component_pool.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

// Runs before the members are destroyed, so handles from ref() already read as dead while the
// components go.
GameObject::~GameObject() { *alive_ = false; }

void* GameObject::operator new(std::size_t size) { return component_pool::Allocate(size); }
// The sized form is needed because the pool is given the block's size along with its address.
void GameObject::operator delete(void* p, std::size_t size) { component_pool::Free(p, size); }

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        engine().log().Error("object '" + path() + "': layer " + std::to_string(layer) +
                             " is outside 0..31; kept " + std::to_string(layer_));
        return false;
    }
    layer_ = layer;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // An object that is not live only stores the flag.
    if (live_) scene_->UpdateActiveInHierarchy(*this);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

// Takes ownership; component must not be null. The returned reference stays valid when the list
// grows, since the list holds pointers.
Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    // A component that arrives without a type gets one from its dynamic class, not from the static
    // Component type.
    if (!c.type_) c.type_ = &ComponentType::Of(typeid(c));
    c.ownerActive_ = activeInHierarchy_;
    // Stored before the creation step below, so code run by that step can already find the
    // component through GetComponent.
    components_.push_back(std::move(component));
    // A scene still being built runs its creation steps once every object exists.
    if (live_ && activeInHierarchy_ && !removed_ && !scene_->building_) scene_->CreateComponent(c);
    return c;
}

}  // namespace engine
