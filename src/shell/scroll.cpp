/*
 * Runs the row on two offsets: pos_ is the target, moved by drags, taps and the snap, and
 * displayPos_ is what is shown, gliding after it in OnFrame. Child i sits at displayPos_ +
 * distance * i, so entry i is centred at offset -distance * i. OnFrame also records the press,
 * from which CheckForLevelCenter tells a tap from the end of a drag; a tap then centres the entry
 * or launches it through Play. ScreenData::currentLevel carries the choice to the next OnStart.
 */
#include "shell/scroll.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/button.hpp"
#include "shell/prefs.hpp"
#include "shell/screen_data.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(Scroll, engine::Component, "Scroll");

void Scroll::Describe(engine::TypeBuilder<Scroll>& type) {
    type.Field("script", &Scroll::script)
        .Field("sensitivity", &Scroll::sensitivity)
        .Field("speed", &Scroll::speed)
        .Field("snapDelay", &Scroll::snapDelay)
        .Field("edgeError", &Scroll::edgeError)
        .Field("distance", &Scroll::distance)
        .Field("minScale", &Scroll::minScale)
        .Field("maxScale", &Scroll::maxScale)
        .Field("games", &Scroll::games)
        .Field("viz", &Scroll::viz)
        .Field("currentSelectedLevel", &Scroll::currentSelectedLevel)
        .Field("_displayPos", &Scroll::displayPos_)
        .Field("_pos", &Scroll::pos_)
        .Field("prevPos", &Scroll::prevPos)
        .Field("moved", &Scroll::moved);
}

int Scroll::childCount() const { return transform().childCount(); }

void Scroll::SetDisplayPos(float p) {
    displayPos_ = p;
    Transform& row = transform();
    for (int i = 0; i < row.childCount(); ++i) {
        Transform* child = row.GetChild(i);
        Vec3 local = child->localPosition();
        local.x = p + distance * static_cast<float>(i);
        child->SetLocalPosition(local);
        // With the default sizes and p = -550, child 1 is at 0 and gets scale 1.5, while children
        // 0 and 2 are one distance away and get 1. A zero distance gives every child minScale
        // instead of dividing by zero.
        float t = distance != 0 ? std::abs(local.x) / distance : 1.0f;
        child->SetLocalScale(Vec3(Lerp(maxScale, minScale, t)));
    }
}

void Scroll::SetPos(float v) {
    float n = static_cast<float>(childCount());
    // Four entries 550 apart with no edgeError allow -1650 to 0. An empty row makes low exceed
    // high, and the target then rests at high.
    float low = distance * (1 - n) - edgeError;
    float high = edgeError;
    pos_ = low <= high ? Clamp(v, low, high) : high;
}

void Scroll::OnCreate() {
    // The scene loads at the end of the frame whose release clicked the button that
    // opened it, so that release is still this frame's input.
    openedAt_ = engine().time().unscaledTime();
    openedByTap_ = false;
    if (Input* input = Input::Of(engine())) {
        openedByTap_ = input->GetMouseButtonUp(0);
        for (const Touch& t : input->touches())
            if (t.phase == TouchPhase::Ended) openedByTap_ = true;
    }
}

void Scroll::OnStart() {
    currentSelectedLevel.reset();
    // The listener keeps references and resolves them at the click, so a click after the row or
    // the entry is gone does nothing.
    Ref<Scroll> self = refAs<Scroll>();
    for (const Ref<GameObject>& entry : games) {
        GameObject* tmpl = entry.get();
        if (!tmpl) continue;
        GameObject* clone = Instantiate(*tmpl, &transform());
        if (!clone) continue;
        // The count already includes the new clone, hence c - 1: the third child goes to 1100.
        float c = static_cast<float>(childCount());
        clone->transform().SetLocalPosition(Vec3(distance * (c - 1), 0, 0));
        Button* button = clone->GetComponentInChildren<Button>(true);
        if (!button) continue;
        Ref<GameObject> target = clone->ref();
        button->AddListener([self, target] {
            if (Scroll* scroll = self.get()) scroll->CheckForLevelCenter(target.get());
        });
    }
    // Shown and target offsets both start here, so the row opens on the last tapped entry without
    // a glide: level 2 gives -1100.
    float s = -distance * static_cast<float>(ScreenData::currentLevel);
    SetDisplayPos(s);
    SetPos(s);
    moved = true;
    prevPos = s;
}

void Scroll::OnFrame() {
    Input* input = Input::Of(engine());
    // Covers speed * deltaTime of the remaining gap, and comes before the input test so that the
    // glide goes on without an input service.
    SetDisplayPos(Lerp(displayPos_, pos_, speed * engine().time().deltaTime()));
    if (!input) return;
    bool touchBegan = false;
    for (const Touch& t : input->touches())
        if (t.phase == TouchPhase::Began) touchBegan = true;
    const float x = input->mousePosition().x;
    if (input->GetMouseButtonDown(0) || touchBegan) {
        prevPos = x;
        pressSeen_ = true;
        pressX_ = x;
        dragged_ = false;
    }
    bool held = input->GetMouseButton(0);  // touch 0 drives the primary button
    if (held && std::abs(x - pressX_) > kTapSlop) dragged_ = true;
    // The snap waits until the pointer is up and the shown row is within 1 / snapDelay of its
    // target, 10 units by default; moved keeps it to once per drag.
    if (!held && !moved && std::abs(displayPos_ - pos_) <= 1 / snapDelay) EndDrag();
    if (held) {
        // prevPos stays at the press point during the hold, so each held frame adds the full
        // offset: 10 pixels at sensitivity 1 shift the target by 10 per frame.
        SetPos(pos_ + (input->mousePosition().x - prevPos) * sensitivity);
        moved = false;
    }
}

void Scroll::EndDrag() {
    float n = static_cast<float>(childCount());
    // A target of -800 gives -1.45, rounds to -1 and settles at -550. The clamp below keeps the
    // result on an existing entry.
    float k = distance != 0 ? RoundHalfEven(pos_ / distance) : 0;
    k = Clamp(k, 1 - n, 0);
    SetPos(distance * k);
    moved = true;
}

void Scroll::CheckForLevelCenter(GameObject* obj) {
    if (!obj) return;
    // The release that ends a drag lands on an entry too; the row is settled by the snap.
    if (pressSeen_) {
        // The distance is measured again for a click that arrives before OnFrame has seen this
        // frame's pointer. Clicks with no press on record skip this filter.
        const Input* input = Input::Of(engine());
        if (dragged_ || (input && std::abs(input->mousePosition().x - pressX_) > kTapSlop)) return;
    }
    float r = RoundHalfEven(obj->transform().localPosition().x);
    // Within 9 units after rounding counts as centred and launches; anything farther only glides
    // to the middle.
    if (r == 0 || (r > -10 && r < 10)) {
        if (openedByTap_ && engine().time().unscaledTime() - openedAt_ < kOpeningTapGuard) return;
        Play(obj);
    } else StartRoutine(MoveToCenter(obj->ref()));
}

Routine Scroll::MoveToCenter(Ref<GameObject> obj) {
    GameObject* entry = obj.get();
    if (!entry) co_return;
    float startPos = pos_;
    // The entry's place at the target offset, not its shown place, which lags behind
    // the glide: a second tap during the glide aims at the same entry again.
    float destinationPos = pos_ + distance * static_cast<float>(entry->transform().GetSiblingIndex());
    // The current offset cancels out, leaving -distance * index: entry 2 aims at -1100 wherever
    // the row stands.
    SetPos(startPos - destinationPos);
    co_await NextFrame();
}

void Scroll::Play(GameObject* obj) {
    if (!obj) return;
    int index = obj->transform().GetSiblingIndex();
    // Stored before the checks below, so the row reopens on this entry even when nothing is
    // launched.
    ScreenData::currentLevel = index;
    if (std::abs(obj->transform().localPosition().x) > 10) return;
    // viz is indexed by the child's place in the row, so its order must follow the row's; a
    // missing or empty suffix launches nothing.
    if (index >= static_cast<int>(viz.size()) || viz[static_cast<std::size_t>(index)].empty()) return;
    const std::string& suffix = viz[static_cast<std::size_t>(index)];
    ScreenManager* manager = script.get();
    if (!manager) {
        engine().log().Error("Scroll on '" + gameObject().path() + "': script is not set; cannot launch " + suffix);
        return;
    }
    manager->Vibrate();
    engine().log().Info("index: " + std::to_string(index) + "viz" + suffix);
    // Must be stored before the load: Timer::OnCreate reads this key to choose the scene to open.
    Prefs(engine()).SetString("viz", suffix);
    manager->StartLevel("Timer");
}

}  // namespace game
