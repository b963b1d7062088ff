/*
 * Copies object trees in two passes. The first creates the objects and components and records
 * which copy belongs to which original; the second copies component fields, handing that record to
 * each field's copy function. Instantiate then attaches the finished root to the scene, while
 * CloneDetached leaves it outside.
 */
#include "platform/scenefile/instantiate.hpp"

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine {

namespace {

struct Copier {
    Scene& scene;
    bool asTemplate;
    CloneMap map;
    // Original and copy of each component, in creation order, for CopyFields to work through.
    std::vector<std::pair<const Component*, Component*>> pairs;

    // Creates one object with its components, then recurses into its children. Fields are left
    // alone here, because a field may refer to an object later in the tree that has no entry in
    // map yet.
    GameObject* CopyTree(const GameObject& from, Transform* parent) {
        GameObject& to = asTemplate ? scene.CreateTemplateObject(from.name()) : scene.CreateDetached(from.name());
        to.SetTag(from.tag());
        to.SetLayer(from.layer());
        to.SetActive(from.activeSelf());
        to.rect = from.rect;
        Transform& t = to.transform();
        t.SetLocalPosition(from.transform().localPosition());
        t.SetLocalRotation(from.transform().localRotation());
        t.SetLocalScale(from.transform().localScale());
        if (parent) t.SetParent(parent, false);
        map.objects[&from] = &to;
        for (const auto& c : from.components()) {
            if (c->isRemoved()) continue;
            const Component& original = *c;
            const TypeInfo* type = TypeRegistry::Global().Of(original);
            // A component without a factory gets no entry in map or pairs, so CopyFields never
            // meets it and can use its type without a null check.
            if (!type || !type->factory) {
                scene.engine().log().Error("cloning '" + from.path() + "': component type " +
                                           (type ? type->name : std::string(typeid(original).name())) +
                                           " cannot be copied; the copy goes without it");
                continue;
            }
            Component& copy = to.AddComponent(type->factory());
            map.components[c.get()] = &copy;
            pairs.emplace_back(c.get(), &copy);
        }
        for (Transform* child : from.transform().children()) {
            if (child->gameObject().isRemoved()) continue;
            CopyTree(child->gameObject(), &t);
        }
        return &to;
    }

    void CopyFields() {
        for (const auto& pair : pairs) {
            const Component* from = pair.first;  // named, not bound: lambdas may capture these
            Component* to = pair.second;
            to->enabled = from->enabled;
            const TypeInfo* type = TypeRegistry::Global().Of(*from);
            type->ForEachField([&](const FieldInfo& f) { f.copy(*from, *to, map); });
        }
    }
};

}  // namespace

GameObject* CloneDetached(const GameObject& original, Scene& scene, bool asTemplate) {
    Copier copier{scene, asTemplate, {}, {}};
    GameObject* root = copier.CopyTree(original, nullptr);
    copier.CopyFields();
    return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    if (original.isRemoved()) return nullptr;
    // The parent decides the scene, so a copy can land in a different scene from its original.
    Scene& scene = parent ? parent->gameObject().scene() : original.scene();
    GameObject* root = CloneDetached(original, scene, false);
    scene.Attach(*root, parent, false);
    return root;
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    if (original.isRemoved()) return nullptr;
    Scene& scene = parent ? parent->gameObject().scene() : original.scene();
    GameObject* root = CloneDetached(original, scene, false);
    // The root has no parent yet, so the world values go into its local ones before Attach. The
    // scale stays that of the original.
    root->transform().SetLocalPosition(position);
    root->transform().SetLocalRotation(rotation);
    scene.Attach(*root, parent, true);
    return root;
}

}  // namespace engine
