#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component_pool.hpp"
#include "platform/core/math.hpp"

namespace engine {

class GameObject;

// Local pose, parent and ordered children of a scene object.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat r);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat r);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
    void SetPositionAndRotation(Vec3 p, Quat r);

    Vec3 forward() const { return Forward(rotation()); }
    Vec3 right() const { return Right(rotation()); }
    Vec3 up() const { return Up(rotation()); }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const;
    Vec3 InverseTransformDirection(Vec3 d) const;

    void Translate(Vec3 delta, bool inWorldSpace = false);
    void Rotate(Vec3 eulerDegrees, bool inWorldSpace = false);
    void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3(0, 1, 0));

    // Hierarchy. worldPositionStays keeps the world pose; otherwise the local values stay.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const component_pool::Vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    Transform* Find(std::string_view path) const;      // child path "A/B", inactive included
    Transform& root();

    // Grows on every change of this transform or one of its ancestors' poses.
    std::uint64_t worldVersion() const;

    // Watch marks (see ChangeWatcher): a change of a marked transform, or of one above it,
    // is told to the engine's watcher, once until it calls TakeChange.
    void Watch();
    void Unwatch();
    bool watched() const { return watchedHere_ > 0; }
    std::uint32_t watchedHere() const { return watchedHere_; }
    // Marks on this transform and below it.
    std::uint32_t watchedBelow() const { return watchedBelow_; }
    // Whether a change was told and not yet taken; clears it.
    bool TakeChange();
    bool changeTold() const { return changeTold_; }

private:
    friend class GameObject;
    friend class Scene;
    void Touch() {
        ++version_;
        if (watchedBelow_ && !changeTold_) TellChange();
    }
    void TellChange();
    void AddWatchedAbove(std::int64_t delta) const;
    void Attach(Transform* parent, int index);
    void Detach();

    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    component_pool::Vector<Transform*> children_;
    std::uint64_t version_ = 0;
    std::uint32_t watchedHere_ = 0;
    std::uint32_t watchedBelow_ = 0;
    bool changeTold_ = false;
};

}  // namespace engine
