#pragma once

#include "platform/core/math.hpp"
#include "minigames/option.hpp"

namespace game {

// An option of an arrange or match quiz. An item knows its partner (correctOption) and
// is dragged by the pointer; dropped within one partner width and height of the
// partner's point it is placed for good, and both ends show a tick; otherwise both
// show a cross and the item goes back. A destination has no partner and is not dragged.
class OptionDraggable : public Option {
public:
    engine::Ref<OptionDraggable> correctOption;
    // The home point on the screen (pixels); for a destination also where drops are
    // measured and arranged items land. Kept up to date from the UI layout.
    engine::Vec3 pos{0, 0, 0};
    bool drag = false;

    bool placed() const { return placed_; }
    // Stores the answer and shows it (tick or cross, and the quiz's count).
    void SetPlaced(bool value);

    // Marks hidden, not dragged, not placed (without showing an answer), then Placed(false).
    void Reset() override;

    // Bound to the pointer going down on the option and coming up.
    void StartDrag();
    void StopDrag();
    // The pointer in screen pixels, depth 0.
    engine::Vec3 GetMousePos() const;

    // The overridable slots after Option's.
    virtual void Placed(bool correct) = 0;  // where the item goes after an answer
    virtual void Drag() = 0;                // each frame while dragged

    // Whether a drop at `point` (screen pixels) lands on this option: within one whole
    // width and height of its point.
    bool Accepts(engine::Vec3 point) const;

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(engine::TypeBuilder<OptionDraggable>& type);

protected:
    OptionDraggable() = default;
    // Recomputes pos from the layout (the screen may have turned or been resized).
    void UpdatePos();

private:
    bool placed_ = false;
    engine::Vec2 home_{0, 0};  // the anchoredPosition the option was made with
    bool hasHome_ = false;
};

}  // namespace game
