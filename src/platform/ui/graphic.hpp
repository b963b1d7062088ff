#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

// Something drawn in a UI rectangle. A raycast target catches pointers inside its
// rectangle, above the graphics drawn before it.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    static void Describe(TypeBuilder<Graphic>& type);

protected:
    Graphic() = default;
};

}  // namespace engine
