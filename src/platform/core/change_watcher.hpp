#pragma once

namespace engine {

class Component;
class Transform;

// A service that follows some transforms and components without walking the scene each
// frame (the physics world). The engine holds at most one.
class ChangeWatcher {
public:
    // A transform marked with Transform::Watch, or one above such a transform, changed
    // its pose, scale, parent or place among its siblings. Told once until the watcher
    // calls Transform::TakeChange on it.
    virtual void TransformChanged(Transform& t) = 0;
    // A created component's enabled flag or its object's activeInHierarchy changed.
    virtual void ActivityChanged(Component& c) = 0;

protected:
    ~ChangeWatcher() = default;
};

}  // namespace engine
