#pragma once

namespace engine {

class Engine;
class Component;
class Scene;

// A service that takes part in the frame (input, physics, UI routing, drawing, settings).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void OnFrameBegin(Engine&) {}        // frame step 1: take the frame's input
    virtual void OnPhysicsWorldStep(Engine&) {}  // advance the world, deliver its events
    virtual void OnPointerEvents(Engine&) {}     // frame step 4
    virtual void OnDraw(Engine&) {}              // frame step 8
    virtual void OnFrameEnd(Engine&) {}          // frame step 10
    virtual void OnSceneUnloading(Engine&, Scene&) {}
    virtual void OnSceneLoaded(Engine&, Scene&) {}
    virtual void OnComponentCreated(Engine&, Component&) {}
    virtual void OnComponentRemoving(Engine&, Component&) {}
    virtual void OnShutdown(Engine&) {}
};

}  // namespace engine
