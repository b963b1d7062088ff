/*
 * Prepares a scene around its Viz model and handles the player's input for it. OnCreate sorts the
 * games and switches the platform objects, then OnStart hides the model and takes one of two
 * paths. With ar set, the model waits for a call to Spawn, and OnFrame handles going back,
 * gestures and the pause. Without ar, OnStart sets up the viewer's movement and spawns the model
 * itself, and OnFrame does nothing. The paths share viz, spawned and initScale_, the scale that
 * gestures are measured against.
 */
#include "viz/viz_manager.hpp"

#include <cmath>

#include "explorer/first_person_look.hpp"
#include "explorer/first_person_movement.hpp"
#include "explorer/fps_controls.hpp"
#include "explorer/joystick_movement.hpp"
#include "explorer/jump.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/exchange_sort.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/back_key.hpp"
#include "shell/screen_manager.hpp"
#include "viz/canvas_manager.hpp"
#include "viz/game.hpp"
#include "viz/viz.hpp"

namespace game {

SPROUT_REGISTER_TYPE(VizManager, engine::Component, "VizManager");

void VizManager::Describe(engine::TypeBuilder<VizManager>& type) {
    type.Field("viz", &VizManager::viz)
        .Field("spawned", &VizManager::spawned)
        .Field("games", &VizManager::games)
        .Field("rotateSensitivty", &VizManager::rotateSensitivity)
        .Field("scrollSensitivity", &VizManager::scrollSensitivity)
        .Field("scaleSensitivity", &VizManager::scaleSensitivity)
        .Field("mouseScaleSensitivity", &VizManager::mouseScaleSensitivity)
        .Field("minScale", &VizManager::minScale)
        .Field("maxScale", &VizManager::maxScale)
        .Field("AR", &VizManager::ar)
        .Field("controller", &VizManager::controller)
        .Field("displayText", &VizManager::displayText)
        .Field("mobileObjects", &VizManager::mobileObjects)
        .Field("computerObjects", &VizManager::computerObjects)
        .Field("canvasScript", &VizManager::canvasScript_)
        .Field("screenScript", &VizManager::screenScript_)
        .Field("controls", &VizManager::controls_)
        .Field("moveScript", &VizManager::moveScript_)
        .Field("jumpScript", &VizManager::jumpScript_)
        .Field("lookScript", &VizManager::lookScript_)
        .Field("joystickScripts", &VizManager::joystickScripts_)
        .Field("initScale", &VizManager::initScale_)
        .Field("startTime", &VizManager::startTime_)
        .Field("winText", &VizManager::winText_)
        .Op("Spawn", &VizManager::Spawn)
        .Op("Back", &VizManager::Back)
        .Op("SetMove", &VizManager::SetMove)
        .Op("SetAR", &VizManager::SetAR);
}

void VizManager::OnCreate() {
    games.clear();
    for (Game* g : scene().FindAll<Game>()) games.push_back(g->refAs<Game>());
    // Orders the games by number; a reference that no longer resolves counts as 0.
    engine::ExchangeSort(games, [](const engine::Ref<Game>& g) { return g.get() ? g.get()->number : 0; });
    // The computer objects go off before the mobile ones go on, so an object in both lists ends up
    // active.
    for (const auto& o : computerObjects)
        if (o) o.get()->SetActive(false);
    for (const auto& o : mobileObjects)
        if (o) o.get()->SetActive(true);
}

void VizManager::OnStart() {
    canvasScript_ = engine::RefOf(GetComponent<CanvasManager>());
    screenScript_ = engine::RefOf(GetComponent<ScreenManager>());
    // backKey_ is filled only here, since Cancel is handled only with ar set. SetPaused comes
    // before the search for a model, so the pause label is hidden even in a scene that has none.
    if (ar) {
        backKey_ = engine::RefOf(GetComponent<BackKey>());
        if (BackKey* keys = backKey_.get()) keys->HandOver();
        SetPaused(false);
    }
    viz = engine::RefOf(scene().FindFirst<Viz>());
    Viz* model = viz.get();
    if (!model) {
        engine().log().Error("VizManager on '" + gameObject().path() + "': the scene has no Viz");
        return;
    }
    // Stays hidden until Spawn activates it.
    model->gameObject().SetActive(false);
    // Has to be read before a gesture can resize the model, as it is the base of the limits in
    // Gestures.
    initScale_ = model->transform().localScale().x;
    spawned = false;
    if (auto* device = engine::Device::Of(engine())) device->SetSleepTimeout(engine::SleepTimeout::NeverSleep);

    engine::GameObject* viewer = controller.get();
    // With ar the model's scale replaces the viewer's own, otherwise it multiplies it: for a
    // viewer at 2 and a model scale of 0.5, the results are 0.5 and 1.
    if (ar) {
        if (viewer) viewer->transform().SetLocalScale(engine::Vec3(model->scale));
        return;
    }
    if (viewer) viewer->transform().SetLocalScale(viewer->transform().localScale() * model->scale);

    controls_ = engine::RefOf(scene().FindFirst<FPSControls>());
    moveScript_ = engine::RefOf(viewer ? viewer->GetComponent<FirstPersonMovement>() : nullptr);
    jumpScript_ = engine::RefOf(viewer ? viewer->GetComponent<Jump>() : nullptr);
    // The look component is searched on the viewer's first child, so the order of the children
    // matters. Without a viewer or a child, lookScript_ stays empty and later uses skip it.
    engine::Transform* view = viewer && viewer->transform().childCount() > 0 ? viewer->transform().GetChild(0) : nullptr;
    lookScript_ = engine::RefOf(view ? view->gameObject().GetComponent<FirstPersonLook>() : nullptr);
    joystickScripts_.clear();
    for (JoystickMovement* j : gameObject().GetComponentsInChildren<JoystickMovement>())
        joystickScripts_.push_back(j->refAs<JoystickMovement>());

    // The values of FPSControls, where the scene has one, overwrite those set on the movement
    // components.
    if (FPSControls* c = controls_.get()) {
        if (auto* m = moveScript_.get()) m->speed = c->moveSpeed;
        if (auto* j = jumpScript_.get()) j->jumpStrength = c->jumpStrength;
        if (auto* l = lookScript_.get()) l->smoothing = c->lookSmoothing;
    }
    // Has to follow the lookups above, because SetMove works through the references they fill.
    SetMove(false);
    if (engine::GameObject* w = model->winObject.get()) w->SetActive(false);
    Spawn(nullptr);
    if (CanvasManager* canvas = canvasScript_.get()) {
        canvas->Detected();
        canvas->Placed();
    }
}

// A null target shows the model where it already stands. Setting spawned lets OnFrame pass input
// to Gestures; without a model the call does nothing.
void VizManager::Spawn(engine::GameObject* t) {
    Viz* model = viz.get();
    if (!model) return;
    model->gameObject().SetActive(true);
    if (t) model->transform().SetPositionAndRotation(t->transform().position(), t->transform().rotation());
    spawned = true;
}

void VizManager::Back() {
    if (CanvasManager* canvas = canvasScript_.get()) canvas->Active();
}

void VizManager::SetMove(bool /*canMove*/) {
    // Every caller wants the body usable: the controls end up on either way.
    if (auto* m = moveScript_.get()) m->canMove = true;
    if (auto* l = lookScript_.get()) l->canMove = true;
    if (auto* j = jumpScript_.get()) j->canMove = true;
    for (const auto& bridge : joystickScripts_)
        if (auto* b = bridge.get()) b->SetCursor(true);
}

void VizManager::OnFrame() {
    if (!ar) return;
    engine::Input* input = engine::Input::Of(engine());
    if (!input) return;
    if (input->GetButtonDown("Cancel")) {
        // One way back: the innermost shown panel's, else out of the scene.
        BackKey* keys = backKey_.get();
        // The home screen is the fallback for a missing BackKey as well as for one that had
        // nothing to go back from.
        if (!keys || !keys->TryGoBack())
            if (ScreenManager* screen = screenScript_.get()) screen->StartLevel("HomeScreen");
    }
    if (spawned) Gestures();
    // Requiring zero touches keeps a finger on the screen from toggling the pause.
    if (input->touchCount() == 0 && input->GetMouseButtonDown(1)) {
        // Swaps 1 and 0, so it relies on the time scale being one of the two. The pause state is
        // then read back from the result.
        engine().time().SetTimeScale(1 - engine().time().timeScale());
        SetPaused(engine().time().timeScale() == 0);
    }
}

// The paused_ test leaves the time scale alone when this component is not holding a pause.
void VizManager::OnRemove() {
    // The pause belongs to this scene: the next one starts with the clock running.
    if (paused_) engine().time().SetTimeScale(1);
}

// Records the state and shows or hides the label; the time scale itself is the caller's business.
void VizManager::SetPaused(bool paused) {
    paused_ = paused;
    if (engine::Text* label = displayText.get()) label->gameObject().SetActive(paused);
}

// Works on finger and wheel movement, not on elapsed time, so the model can still be turned and
// resized while paused.
void VizManager::Gestures() {
    Viz* model = viz.get();
    engine::Input* input = engine::Input::Of(engine());
    if (!model || !input) return;
    engine::Transform& t = model->transform();
    const auto& touches = input->touches();
    if (touches.size() == 3) {
        // The turn follows the mean movement of three fingers with its sign reversed: movements of
        // 6, 9 and 3 sum to 18 and give -6 times rotateSensitivity.
        const float dx = touches[0].deltaPosition.x + touches[1].deltaPosition.x + touches[2].deltaPosition.x;
        t.Rotate(engine::Vec3(0, dx / -3.0f * rotateSensitivity, 0));
    }
    t.Rotate(engine::Vec3(0, input->mouseScrollDelta() * scrollSensitivity, 0));
    // Both fingers must have moved in this frame; with one held still, the scale stays as it is.
    if (touches.size() == 2 && touches[0].phase == engine::TouchPhase::Moved &&
        touches[1].phase == engine::TouchPhase::Moved) {
        const engine::Touch& a = touches[0];
        const engine::Touch& b = touches[1];
        const float now = glm::length(a.position - b.position);
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        // Multiplying by initScale_ makes a pinch feel alike on small and large models. With
        // initScale_ 0.5 and a sensitivity of 0.01, fingers going from 100 to 130 apart add 0.15.
        // With minScale 0.5 and maxScale 3 the result stays between 0.25 and 1.5.
        const float s = engine::Clamp(t.localScale().x + (now - before) * scaleSensitivity * initScale_,
                                      initScale_ * minScale, initScale_ * maxScale);
        t.SetLocalScale(engine::Vec3(s));
    }
}

}  // namespace game
