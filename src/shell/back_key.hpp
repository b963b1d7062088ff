#pragma once

#include <vector>

#include "platform/core/component.hpp"
#include "platform/ui/button.hpp"

namespace game {

// The back key ("Cancel": Escape on the desktop, the phone's back key) presses the
// screen's own way back: the first of `controls` that is shown and can be pressed.
// List the innermost first (an open panel's Close before the screen's Back); when none
// is shown the key does nothing.
class BackKey : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> controls;

    // Presses the first control that is shown; nothing when none is.
    void GoBack() { TryGoBack(); }
    // The same; false when no control is shown.
    bool TryGoBack();
    // Another component of the scene reads the key and calls TryGoBack itself, so that
    // the key does one thing.
    void HandOver() { handedOver_ = true; }

    static void Describe(engine::TypeBuilder<BackKey>& type);

    void OnFrame() override;

private:
    bool handedOver_ = false;
};

}  // namespace game
