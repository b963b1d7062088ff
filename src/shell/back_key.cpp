/*
 * Turns the "Cancel" button into a press of an on-screen button. OnFrame polls the input and goes
 * through GoBack to TryGoBack, which walks the controls in order and stops at the first usable
 * one; after HandOver the polling ends and only direct calls press anything.
 */
#include "shell/back_key.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(BackKey, engine::Component, "BackKey");

void BackKey::Describe(engine::TypeBuilder<BackKey>& type) {
    type.Field("controls", &BackKey::controls).Op("GoBack", &BackKey::GoBack);
}

bool BackKey::TryGoBack() {
    for (const auto& ref : controls) {
        engine::Button* button = ref.get();
        // The null test must stay first, as the others dereference the button.
        if (!button || !button->enabled || !button->IsInteractable() || !button->gameObject().activeInHierarchy()) continue;
        button->Press();
        return true;
    }
    return false;
}

void BackKey::OnFrame() {
    if (handedOver_) return;
    if (engine::Input* input = engine::Input::Of(engine()); input && input->GetButtonDown("Cancel")) GoBack();
}

}  // namespace game
