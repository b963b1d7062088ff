/*
 * Runs a hunt in which tapping a treasure sends a picture flying to the inventory slot of its
 * kind. Play counts the level's treasures into the slots; OnFrame then handles taps, moves the
 * hint marker and refreshes the hint countdown. A tap goes through Collect, which starts
 * MoveFruit, and the slot is credited when the picture arrives. The run number flights_ and the
 * list flying_ let Reset end flights under way. ShowHint and DisplayHints share the time of the
 * last hint through the preferences.
 */
#include "minigames/treasure_manager.hpp"

#include <cmath>
#include <string>

#include "minigames/inventory.hpp"
#include "minigames/treasure.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_system.hpp"
#include "shell/prefs.hpp"
#include "shell/screen_manager.hpp"

namespace game {

SPROUT_REGISTER_TYPE(TreasureManager, Game, "TreasureManager");

void TreasureManager::Describe(engine::TypeBuilder<TreasureManager>& type) {
    type.Field("icon", &TreasureManager::icon)
        .Field("inventory", &TreasureManager::inventory)
        .Field("hint", &TreasureManager::hint)
        .Field("hintHelp", &TreasureManager::hintHelp)
        .Field("hintDisplayTime", &TreasureManager::hintDisplayTime)
        .Field("hintGapTime", &TreasureManager::hintGapTime)
        .Field("hintOffsetSize", &TreasureManager::hintOffsetSize)
        .Field("hintsText", &TreasureManager::hintsText)
        .Field("hintFruit", &TreasureManager::hintFruit)
        .Field("offset", &TreasureManager::offset)
        .Field("particles", &TreasureManager::particles)
        .Op("ShowHint", &TreasureManager::ShowHint)
        .Op("HideHint", &TreasureManager::HideHint)
        .Op("SetHintHelp", &TreasureManager::SetHintHelp)
        .Op("DisplayHints", &TreasureManager::DisplayHints);
}

namespace {

// The settings key of the moment the last hint was shown (seconds of the game clock).
constexpr const char* kHintTimeKey = "time";

// The flight moves these fractions of the way per sixtieth of a second, whatever the
// frame rate.
constexpr float kFlightStep = 0.15f;
constexpr float kShrinkStep = 0.1f;
// Compared with a squared length, which saves the root: the picture has arrived within about 7
// canvas units.
constexpr float kArrivedDistanceSquared = 50;
// Comes to 0.45, the scale the picture shrinks towards on its way.
constexpr float kArrivedScale = 90.0f / 200.0f;

// Compounds the step over the real frame time. For 0.15, a frame of 1/60 s gives 0.15 and one of
// 1/30 s gives 1 - 0.85 * 0.85 = 0.2775, the same as two short frames.
float PerFrame(float fractionPerSixtieth, float dt) { return 1.0f - std::pow(1.0f - fractionPerSixtieth, dt * 60.0f); }

// An empty reference is passed over, so a scene may leave out the marker or the help.
void Show(const engine::Ref<engine::GameObject>& o, bool active) {
    if (engine::GameObject* g = o.get()) g->SetActive(active);
}

}  // namespace

void TreasureManager::Play() {
    Game::Play();
    // Zeroed before the treasures are counted, or a second run would add to the numbers of the
    // first.
    if (engine::GameObject* panel = inventory.get())
        for (Inventory* slot : panel->GetComponentsInChildren<Inventory>()) slot->SetToCollect(0);
    if (const Level* level = currentLevel.get())
        for (const auto& o : level->objects)
            if (const Treasure* t = o.get() ? o.get()->GetComponent<Treasure>() : nullptr) AddTreasure(*t);
    // A hint is there at once.
    Prefs(engine()).SetFloat(kHintTimeKey, engine().time().time() - hintGapTime);
    // A hide still due from the last run would cut short a hint shown early in this one.
    CancelScheduled("HideHint");
    HideHint();
    Show(hintHelp, false);
}

void TreasureManager::AddTreasure(const Treasure& treasure) {
    // Three apples in the level take the apple slot from 0 to 3. A kind without a slot is not
    // shown anywhere.
    if (Inventory* slot = SlotFor(treasure)) slot->SetToCollect(slot->toCollect() + 1);
}

Inventory* TreasureManager::SlotFor(const Treasure& treasure) const {
    engine::GameObject* panel = inventory.get();
    if (!panel) return nullptr;
    for (Inventory* slot : panel->GetComponentsInChildren<Inventory>())
        if (slot->fruit == treasure.fruit) return slot;
    return nullptr;
}

void TreasureManager::Reset() {
    // A picture still flying belongs to the run that ends here: it must not count in
    // the next one.
    StopFlights();
    Game::Reset();
    // MoveFruit hid the treasures that were found, so they have to be shown again for the next
    // run.
    if (const Level* level = currentLevel.get())
        for (const auto& o : level->objects)
            if (engine::GameObject* g = o.get()) g->SetActive(true);
}

void TreasureManager::StopFlights() {
    // Each MoveFruit compares this number with the one it started under, and ends at its next step
    // when they differ.
    ++flights_;
    for (const auto& ref : flying_)
        if (engine::GameObject* picture = ref.get()) {
            picture->SetActive(false);
            scene().Remove(*picture);
        }
    flying_.clear();
}

void TreasureManager::OnFrame() {
    if (!isPlaying) return;
    HandleTap();
    // Placed anew each frame, because the treasure's place on the screen changes as the camera
    // moves.
    if (engine::GameObject* marker = hint.get(); marker && marker->activeSelf()) PlaceHint();
    DisplayHints();
}

void TreasureManager::HandleTap() {
    engine::Input* input = engine::Input::Of(engine());
    if (!input || !input->GetMouseButtonDown(0)) return;
    engine::Camera* cam = engine::Camera::main(engine());
    engine::PhysicsWorld* world = engine::PhysicsWorld::Of(engine());
    if (!cam || !world) return;
    engine::RaycastHit hit;
    // The ray reaches no farther than the camera draws, so a treasure beyond the far plane cannot
    // be tapped.
    if (!world->Raycast(cam->ScreenPointToRay(input->mousePosition()), hit, cam->farClipPlane)) return;
    if (!hit.gameObject || !hit.gameObject->GetComponent<Treasure>()) return;
    // A tap on a control that lies over a treasure belongs to the control.
    if (engine::IsPointerOverUI(engine())) return;
    if (const engine::GameObject* burst = particles.get())
        engine::Instantiate(*burst, hit.point, engine::Quat(1, 0, 0, 0));
    if (ScreenManager* screen = screenScript_.get()) screen->Vibrate();
    Collect(hit.gameObject);
}

engine::Vec3 TreasureManager::InGameCanvas(engine::Vec3 world) const {
    // Pictures fly in the canvas's local space, so start and destination both pass through here.
    // Without a canvas the point is returned unchanged.
    engine::GameObject* canvas = gameCanvas.get();
    return canvas ? canvas->transform().InverseTransformPoint(world) : world;
}

void TreasureManager::Collect(engine::GameObject* collectedObj) {
    // The call with true comes from MoveFruit once the picture lands. A refusal here stops both
    // the sound and the flight.
    if (!Game::Collect(collectedObj, false)) return;
    if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
    const Treasure* treasure = collectedObj->GetComponent<Treasure>();
    Inventory* slot = treasure ? SlotFor(*treasure) : nullptr;
    if (!slot) return;
    engine::GameObject* canvas = gameCanvas.get();
    const engine::GameObject* original = icon.get();
    if (!canvas || !original) {
        engine().log().Error("TreasureManager on '" + gameObject().path() + "': " +
                             (canvas ? "no icon" : "no gameCanvas") + " for the flying picture");
        return;
    }
    engine::GameObject* sprite = engine::Instantiate(*original, &canvas->transform());
    if (!sprite) return;
    // The picture takes on the look of its slot; if either image is absent, it keeps the
    // template's sprite.
    if (auto* picture = sprite->GetComponent<engine::Image>())
        if (const engine::Image* slotPicture = slot->image()) picture->sprite = slotPicture->sprite;
    // A UI rectangle joins the layout first, so that the layout keeps the place below.
    if (sprite->rect)
        if (auto* ui = engine::UiSystem::Of(engine())) ui->UpdateLayout();
    const engine::Vec2 pointer = engine::Input::Of(engine()) ? engine::Input::Of(engine())->mousePosition()
                                                             : engine::Vec2(0, 0);
    // The pointer position serves as a world point with z 0 and is then brought into the canvas
    // space that MoveFruit works in.
    sprite->transform().SetLocalPosition(InGameCanvas(engine::Vec3(pointer, 0)));
    // Listed before the routine starts, since MoveFruit takes the entry out again on arrival.
    flying_.push_back(sprite->ref());
    StartRoutine(MoveFruit(collectedObj->ref(), sprite->ref(), slot->refAs<Inventory>()));
}

engine::Routine TreasureManager::MoveFruit(engine::Ref<engine::GameObject> collectedObj,
                                           engine::Ref<engine::GameObject> sprite, engine::Ref<Inventory> script) {
    // Hidden when the flight starts, not when it ends, which also takes the treasure out of
    // ShowHint's search meanwhile.
    if (engine::GameObject* found = collectedObj.get()) found->SetActive(false);
    const Inventory* slot = script.get();
    // Fixed once at the start: a slot that moves later is not followed, and a missing one sends
    // the picture to the canvas origin.
    const engine::Vec3 destination = slot ? InGameCanvas(slot->transform().position()) : engine::Vec3(0.0f);
    const unsigned run = flights_;
    // The references are read again after every frame, because picture, slot or treasure may be
    // gone by then. A lost picture ends the flight without a credit.
    while (engine::GameObject* flying = sprite.get()) {
        if (run != flights_) co_return;
        engine::Transform& t = flying->transform();
        const engine::Vec3 gap = destination - t.localPosition();
        if (glm::dot(gap, gap) <= kArrivedDistanceSquared) {
            // Dropped from the list while its reference still leads to the picture, as the
            // comparison depends on that.
            std::erase_if(flying_, [flying](const engine::Ref<engine::GameObject>& r) { return r.get() == flying; });
            scene().Remove(*flying);
            // The slot goes first, so it is up to date for whatever the game does on the last
            // find.
            if (Inventory* s = script.get()) s->Collect();
            Game::Collect(collectedObj.get(), true);
            co_return;
        }
        const float dt = engine().time().deltaTime();
        // Moves a share of what is left, so the flight slows down near the slot: at 60 frames per
        // second a gap of 200 closes by 30, then by 25.5.
        t.SetLocalPosition(t.localPosition() + gap * PerFrame(kFlightStep, dt));
        const engine::Vec3 scale = t.localScale();
        t.SetLocalScale(scale + (engine::Vec3(kArrivedScale) - scale) * PerFrame(kShrinkStep, dt));
        co_await engine::NextFrame();
    }
}

void TreasureManager::ShowHint() {
    engine::GameObject* marker = hint.get();
    if (!marker || marker->activeSelf()) return;
    const float now = engine().time().time();
    // With hintGapTime 60 and the last hint at 100, a request at 130 is refused and one at 160
    // passes.
    if (now - Prefs(engine()).GetFloat(kHintTimeKey) < hintGapTime) return;
    engine::UiSystem* ui = engine::UiSystem::Of(engine());
    engine::GameObject* selected = ui ? ui->selectedObject() : nullptr;
    // The selected UI object tells which kind to look for; if it is not an inventory slot, the
    // request ends without using up the hint.
    const Inventory* slot = selected ? selected->GetComponent<Inventory>() : nullptr;
    const Level* level = currentLevel.get();
    if (!slot || !level) return;
    // The first of its kind that is still to be found: a found one is hidden and would
    // leave the marker pointing at nothing.
    engine::GameObject* target = nullptr;
    for (const auto& o : level->objects) {
        const Treasure* t = o.get() && o.get()->activeSelf() ? o.get()->GetComponent<Treasure>() : nullptr;
        if (t && t->fruit == slot->fruit) {
            target = o.get();
            break;
        }
    }
    if (!target) return;
    hintFruit = target->ref();
    const auto rect = ui->layout().LocalRect(engine(), *marker);
    const float width = rect ? rect->width() : 0.0f;
    // Shifts the marker off the treasure, so it shows the area and not the exact spot. It is drawn
    // once per hint to keep the marker steady: width 200, hintOffsetSize 0.5 and a random (0.6,
    // -0.2) give (60, -20).
    offset = hintOffsetSize * (engine().random().InsideUnitCircle() * width);
    Schedule(hintDisplayTime, [this] { HideHint(); }, "HideHint");
    marker->SetActive(true);
    // The wait starts only here, after every check has passed, so a refused request costs nothing.
    Prefs(engine()).SetFloat(kHintTimeKey, now);
}

void TreasureManager::PlaceHint() {
    engine::GameObject* marker = hint.get();
    const engine::GameObject* target = hintFruit.get();
    engine::Camera* cam = engine::Camera::main(engine());
    if (!marker || !target || !cam) return;
    const bool portrait = screenScript_.get() ? screenScript_.get()->portrait : false;
    const engine::Vec2 reference = portrait ? engine::Vec2(1080, 1920) : engine::Vec2(1920, 1080);
    // The reference size stands in when the canvas cannot be measured.
    engine::Vec2 canvasSize = reference;
    if (engine::UiSystem* ui = engine::UiSystem::Of(engine()); ui && gameCanvas.get())
        if (const auto rect = ui->layout().LocalRect(engine(), *gameCanvas.get())) canvasSize = rect->size();
    const engine::Vec3 at = target->transform().position();
    const engine::Vec3 v = cam->WorldToViewportPoint(at);
    // Viewport coordinates run from 0 to 1 and canvas positions from the centre: on a 1920 by 1080
    // canvas, (0.75, 0.5) lands at (480, 0) before the offset.
    engine::Vec2 p = offset + canvasSize * (engine::Vec2(v) - engine::Vec2(0.5f, 0.5f));
    const engine::Transform& view = cam->transform();
    if (glm::dot(view.forward(), at - view.position()) < 0) {
        // Behind the viewer: out to the border, on the side the projection gives.
        const float length = glm::length(p);
        // 1920 in any direction passes the border, and the clamp below brings it back: (30, 40)
        // becomes (1152, 1536), then (960, 540) in landscape. A zero length has no direction and
        // would divide by zero, so it goes straight down.
        p = length > 0 ? p / length * 1920.0f : engine::Vec2(0, -1920.0f);
    }
    const engine::Vec2 half = reference * 0.5f;
    // The clamp keeps the marker at the edge for a treasure out of view, so it still tells which
    // way to turn.
    marker->transform().SetLocalPosition(
        engine::Vec3(engine::Clamp(p.x, -half.x, half.x), engine::Clamp(p.y, -half.y, half.y), 0));
}

void TreasureManager::HideHint() { Show(hint, false); }

void TreasureManager::SetHintHelp(bool active) { Show(hintHelp, active); }

void TreasureManager::DisplayHints() {
    engine::Text* text = hintsText.get();
    if (!text) return;
    const float now = engine().time().time();
    // Seconds until the next hint, in whole numbers: with a gap of 60 and the last hint at 100,
    // the time 130.4 leaves 29.6, shown as 30.
    const float left = engine::RoundHalfEven(hintGapTime - (now - Prefs(engine()).GetFloat(kHintTimeKey)));
    std::string shown = left <= 0 ? std::string("Hint") : ScreenManager::TimeToString(left);
    // This runs every frame while the text changes far less often, so it is written only when it
    // differs.
    if (text->text != shown) text->text = std::move(shown);
}

}  // namespace game
