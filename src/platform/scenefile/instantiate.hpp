#pragma once

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"

namespace engine {

// Deep copies of an object tree (a template or a scene object), field by field through
// the type registry. References that point inside the original are remapped to the copy.
// The copy's creation steps run before these return. The copy keeps the original's name.

// Under parent (or as a root), keeping the original's local values.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// At a world position and rotation, under parent or as a root.
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);

// Copies into `scene` without attaching it: the copy stays outside the scene tree (a
// template when asTemplate). Used by loaders that keep templates.
GameObject* CloneDetached(const GameObject& original, Scene& scene, bool asTemplate);

// The clone's counterpart of a component on the original.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
    const GameObject& original = component.gameObject();
    GameObject* copy = Instantiate(original, parent);
    if (!copy) return nullptr;
    std::size_t index = 0;
    for (; index < original.components().size(); ++index)
        if (original.components()[index].get() == &component) break;
    return index < copy->components().size() ? dynamic_cast<T*>(copy->components()[index].get()) : nullptr;
}

}  // namespace engine
