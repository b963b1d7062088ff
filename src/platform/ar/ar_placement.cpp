/*
 * Moves a placement through searching, detected and placed, held in three flags. OnStart schedules
 * Detect, which goes straight to Found or, with findFloor, raises searching_ so that OnFrame calls
 * Found once the centre ray meets the floor. From then on OnFrame can turn a tap into Place, which
 * moves the node and runs the actions. After that OnFrame returns at once until Rescan clears the
 * flags and schedules detection again.
 */
#include "platform/ar/ar_placement.hpp"

#include <cmath>

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(ARPlacement, Component, "ARPlacement");

void ARPlacement::Describe(TypeBuilder<ARPlacement>& type) {
    type.Field("detectionDelay", &ARPlacement::detectionDelay)
        .Field("placeOnTap", &ARPlacement::placeOnTap)
        .Field("placementNode", &ARPlacement::placementNode)
        .Field("surfacePosition", &ARPlacement::surfacePosition)
        .Actions("onDetected", &ARPlacement::onDetected)
        .Actions("onSpawn", &ARPlacement::onSpawn)
        .Actions("onPlaced", &ARPlacement::onPlaced)
        .Field("findFloor", &ARPlacement::findFloor)
        .Field("floorHeight", &ARPlacement::floorHeight)
        .Field("maxDistance", &ARPlacement::maxDistance)
        .Field("indicator", &ARPlacement::indicator)
        .Field("detected", &ARPlacement::detected_)
        .Field("placed", &ARPlacement::placed_)
        .Field("searching", &ARPlacement::searching_)
        .Op("Detect", &ARPlacement::Detect)
        .Op("Place", &ARPlacement::Place)
        .Op("Rescan", &ARPlacement::Rescan);
}

namespace {
constexpr const char* kDetection = "ARPlacement.detect";
}

void ARPlacement::OnStart() {
    ShowIndicator(false);
    ScheduleDetection();
}

// Cancelling under the same key first keeps at most one detection pending, so a Rescan during the
// delay starts the wait afresh. A negative delay leaves none pending.
void ARPlacement::ScheduleDetection() {
    CancelScheduled(kDetection);
    if (detectionDelay >= 0) Schedule(detectionDelay, [this] { Detect(); }, kDetection);
}

void ARPlacement::OnFrame() {
    if (placed_) return;
    if (findFloor && (searching_ || detected_)) {
        // The surface under the screen centre, where the player aims.
        Vec3 point;
        const Screen* screen = Screen::Of(engine());
        const Vec2 centre = screen ? Vec2(screen->width(), screen->height()) * 0.5f : Vec2(0.0f);
        if (FloorPoint(centre, point)) {
            surfacePosition = point;
            if (searching_) Found();
        }
        // Also reached when the ray misses the floor, which leaves the marker at the last
        // surfacePosition.
        if (GameObject* marker = indicator.get()) marker->transform().SetPosition(surfacePosition);
    }
    if (!placeOnTap || !detected_) return;
    Input* input = Input::Of(engine());
    if (!input || !input->GetMouseButtonDown(0)) return;
    if (findFloor) {
        Vec3 point;
        if (!FloorPoint(input->mousePosition(), point)) return;
        surfacePosition = point;
    }
    Place();
}

bool ARPlacement::FloorPoint(Vec2 screen, Vec3& point) const {
    const Camera* camera = Camera::main(engine());
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay(screen);
    if (std::abs(ray.direction.y) < 1e-6f) return false;
    const float along = (floorHeight - ray.origin.y) / ray.direction.y;
    if (along <= 0 || along > maxDistance) return false;
    point = ray.origin + ray.direction * along;
    return true;
}

void ARPlacement::Detect() {
    if (detected_ || searching_) return;
    CancelScheduled(kDetection);
    if (findFloor) {
        searching_ = true;  // found in a frame whose centre ray meets the floor
        return;
    }
    Found();
}

void ARPlacement::Found() {
    // Both flags change before onDetected runs, so an action there that calls Detect returns at
    // once.
    searching_ = false;
    detected_ = true;
    ShowIndicator(true);
    if (GameObject* marker = indicator.get()) marker->transform().SetPosition(surfacePosition);
    onDetected.Invoke();
}

void ARPlacement::ShowIndicator(bool shown) {
    if (GameObject* marker = indicator.get()) marker->SetActive(shown);
}

void ARPlacement::Place() {
    if (placed_) return;
    if (!detected_) {
        CancelScheduled(kDetection);
        Found();
    }
    // Set before onSpawn and onPlaced run, so a Place called from either returns at once.
    placed_ = true;
    ShowIndicator(false);
    GameObject* node = placementNode.get();
    if (!node) node = &gameObject();
    node->transform().SetPosition(surfacePosition);
    if (findFloor)
        if (const Camera* camera = Camera::main(engine())) {
            Vec3 away = surfacePosition - camera->transform().position();
            away.y = 0;
            // A viewer straight above or below the point gives no horizontal direction to
            // normalize, so the node then keeps its rotation.
            if (glm::length(away) > 1e-4f) node->transform().SetRotation(LookRotation(glm::normalize(away)));
        }

    // Entries without their own argument that take an object get the placement node.
    ActionList spawn = onSpawn;
    // The node goes into the local list, not onSpawn, so those entries still count as having no
    // argument when a later placement fills them in.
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
    searching_ = false;
    ShowIndicator(false);
    ScheduleDetection();
}

}  // namespace engine
