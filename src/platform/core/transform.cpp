/*
 * Keeps each object's pose relative to its parent and computes world values on request by walking
 * up the parents, so nothing cached can go stale. World setters convert into the parent's space
 * and end in the local setters, which refuse bad values and call Touch. Touch raises the version
 * and, where marks exist at or below the transform, tells the engine's watcher once until
 * TakeChange. Attach and Detach carry a subtree's mark count along, so that every ancestor's count
 * stays the sum of the marks beneath it.
 */
#include "platform/core/transform.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace engine {

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

std::string Text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
std::string Text(Quat q) {
    return "(w " + std::to_string(q.w) + ", x " + std::to_string(q.x) + ", y " + std::to_string(q.y) + ", z " +
           std::to_string(q.z) + ")";
}

void Refuse(const GameObject& o, std::string_view what, const std::string& value) {
    o.engine().log().Error("object '" + o.path() + "': " + std::string(what) + " " + value +
                           " refused; the old value stays");
}
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    if (!Finite(p)) return Refuse(*owner_, "non-finite local position", Text(p));
    localPosition_ = p;
    Touch();
}

// Stores a unit quaternion whatever the length given: (w 2, x 0, y 0, z 0) becomes (1, 0, 0, 0). A
// length near zero has no direction to keep and would blow up in the division.
void Transform::SetLocalRotation(Quat r) {
    if (!Finite(r)) return Refuse(*owner_, "non-finite local rotation", Text(r));
    float len = glm::length(r);
    if (len < 1e-8f) return Refuse(*owner_, "zero-length local rotation", Text(r));
    localRotation_ = r / len;
    Touch();
}

void Transform::SetLocalScale(Vec3 s) {
    if (!Finite(s)) return Refuse(*owner_, "non-finite local scale", Text(s));
    localScale_ = s;
    Touch();
}

Mat4 Transform::localToWorld() const {
    Mat4 local = TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorld() * Vec4(localPosition_, 1));
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies the scales axis by axis and ignores rotations between the levels, so under a rotated,
// unevenly scaled parent it only approximates the world scale.
Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 p) {
    if (!Finite(p)) return Refuse(*owner_, "non-finite position", Text(p));
    if (!parent_) return SetLocalPosition(p);
    // The local setter checks again: a parent scaled to zero has no inverse, and the converted
    // point is then not finite.
    SetLocalPosition(Vec3(parent_->worldToLocal() * Vec4(p, 1)));
}

void Transform::SetRotation(Quat r) {
    if (!parent_) return SetLocalRotation(r);
    SetLocalRotation(glm::inverse(parent_->rotation()) * r);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat r) {
    SetPosition(p);
    SetRotation(r);
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
// Directions take the rotation only, so scale and position leave them alone and their length is
// kept.
Vec3 Transform::TransformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(Vec3 delta, bool inWorldSpace) {
    SetPosition(position() + (inWorldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vec3 eulerDegrees, bool inWorldSpace) {
    Quat q = Euler(eulerDegrees);
    // On the left, the turn is about the world's axes; on the right, about the object's own.
    if (inWorldSpace) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 dir = worldPoint - position();
    // Compares the squared distance: closer than 1e-6 there is no direction to look in, and the
    // rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->scene().Reparent(*owner_, parent, -1, worldPositionStays);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const auto& roots = owner_->scene().roots_;
    auto it = std::find(roots.begin(), roots.end(), owner_);
    // A root that its scene does not list reports 0.
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [&](auto& list, auto* self) {
        auto it = std::find(list.begin(), list.end(), self);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal: of four siblings three remain, so index 9 becomes 3, the end.
        // This also lets SetAsLastSibling pass the full count.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, self);
    };
    if (parent_) move(parent_->children_, this);
    else if (owner_->isLive()) move(owner_->scene().roots_, owner_);
    // A reorder counts as a change too, though the pose stays the same.
    ++owner_->scene().orderVersion_;
    Touch();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? parent_->childCount() : static_cast<int>(owner_->scene().roots_.size()));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// Takes one name per round: "A/B" looks for A here, then for B below it. The first child of a name
// is the only one followed, so a B under a second A is not found. An empty path gives this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        at = next;
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A sum, so a change at any level shows: own version 3 and parent 2 give 5, and moving the parent
// makes it 6.
std::uint64_t Transform::worldVersion() const {
    std::uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v += p->version_;
    return v;
}

void Transform::Watch() {
    ++watchedHere_;
    ++watchedBelow_;
    AddWatchedAbove(1);
}

void Transform::Unwatch() {
    // An Unwatch without a Watch is ignored; the unsigned counts would wrap below zero.
    if (watchedHere_ == 0) return;
    --watchedHere_;
    --watchedBelow_;
    AddWatchedAbove(-1);
}

bool Transform::TakeChange() {
    const bool told = changeTold_;
    changeTold_ = false;
    return told;
}

void Transform::TellChange() {
    ChangeWatcher* watcher = owner_->engine().changeWatcher();
    if (!watcher) return;
    // Set before the call, so that a change made inside the watcher's callback does not tell it
    // again.
    changeTold_ = true;
    watcher->TransformChanged(*this);
}

void Transform::AddWatchedAbove(std::int64_t delta) const {
    if (delta == 0) return;
    for (Transform* p = parent_; p; p = p->parent_)
        p->watchedBelow_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(p->watchedBelow_) + delta);
}

void Transform::Attach(Transform* parent, int index) {
    parent_ = parent;
    if (!parent) return;
    // Needs parent_ set already, since the walk starts there. A subtree with three marks adds 3 to
    // each new ancestor.
    AddWatchedAbove(watchedBelow_);
    auto& list = parent->children_;
    if (index < 0 || index > static_cast<int>(list.size())) list.push_back(this);
    else list.insert(list.begin() + index, this);
}

void Transform::Detach() {
    // Must come before parent_ is cleared, or the old ancestors would keep counting these marks.
    AddWatchedAbove(-static_cast<std::int64_t>(watchedBelow_));
    if (parent_) std::erase(parent_->children_, this);
    parent_ = nullptr;
}

}  // namespace engine
