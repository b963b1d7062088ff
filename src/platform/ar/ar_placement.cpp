#include "platform/ar/ar_placement.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"

namespace engine {

namespace {
constexpr const char* kDetection = "ARPlacement.detect";
}

void ARPlacement::OnStart() { ScheduleDetection(); }

void ARPlacement::ScheduleDetection() {
    CancelScheduled(kDetection);
    if (detectionDelay >= 0) Schedule(detectionDelay, [this] { Detect(); }, kDetection);
}

void ARPlacement::OnFrame() {
    if (!placeOnTap || !detected_ || placed_) return;
    Input* input = Input::Of(engine());
    if (input && input->GetMouseButtonDown(0)) Place();
}

void ARPlacement::Detect() {
    if (detected_) return;
    CancelScheduled(kDetection);
    detected_ = true;
    onDetected.Invoke();
}

void ARPlacement::Place() {
    if (placed_) return;
    Detect();
    placed_ = true;
    GameObject* node = placementNode.get();
    if (!node) node = &gameObject();
    node->transform().SetPosition(surfacePosition);

    // Entries without their own argument that take an object get the placement node.
    ActionList spawn = onSpawn;
    for (Action& a : spawn.actions) {
        if (a.hasArg || !a.operation || a.operation->arg != ArgKind::Object) continue;
        a.arg.kind = ArgKind::Object;
        a.arg.object = node->ref();
        a.hasArg = true;
    }
    spawn.Invoke();
    onPlaced.Invoke();
}

void ARPlacement::Rescan() {
    detected_ = false;
    placed_ = false;
    ScheduleDetection();
}

void RegisterPlacementTypes() {
    TypeRegistry::Global()
        .Register<ARPlacement>("ARPlacement")
        .Field("detectionDelay", &ARPlacement::detectionDelay)
        .Field("placeOnTap", &ARPlacement::placeOnTap)
        .Field("placementNode", &ARPlacement::placementNode)
        .Field("surfacePosition", &ARPlacement::surfacePosition)
        .Actions("onDetected", &ARPlacement::onDetected)
        .Actions("onSpawn", &ARPlacement::onSpawn)
        .Actions("onPlaced", &ARPlacement::onPlaced)
        .Field("detected", &ARPlacement::detected_)
        .Field("placed", &ARPlacement::placed_)
        .Op("Detect", &ARPlacement::Detect)
        .Op("Place", &ARPlacement::Place)
        .Op("Rescan", &ARPlacement::Rescan);
}

}  // namespace engine
