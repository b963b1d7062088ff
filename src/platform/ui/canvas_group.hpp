#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

// Fades, locks or hides from pointers the whole subtree of its object. Groups combine up
// the parent chain (alpha multiplies) until a group that ignores its parents. Only
// enabled groups on active objects count.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;    // false: buttons, sliders and handlers below take no presses or clicks
    bool blocksRaycasts = true;  // false: pointers pass through the subtree
    bool ignoreParentGroups = false;

    void SetAlpha(float value) { alpha = Clamp01(value); }
    void SetInteractable(bool value) { interactable = value; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts = value; }

    static void Describe(TypeBuilder<CanvasGroup>& type);

};

// The product of the alphas of the groups over `object` (its own included).
float GroupAlpha(const GameObject& object);
// False when a group over `object` is not interactable.
bool GroupsAllowInteraction(const GameObject& object);
// False when a group over `object` lets pointers through.
bool GroupsBlockRaycasts(const GameObject& object);

}  // namespace engine
