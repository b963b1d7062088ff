/*
 * Draws a line for the drag instead of moving the item. The first Drag clones the template under
 * the quiz's spawn object, later ones aim that same line at the pointer, and Placed ends it on the
 * partner or removes it. All drawing goes through PositionLine, which measures from the item's
 * pos.
 */
#include "minigames/match.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "minigames/quiz.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Match, OptionDraggable, "Match");

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// Returns the problem as text, or an empty string when there is none.
std::string LineProblem(const Match& match) {
    if (!match.correctOption.get()) return {};  // a partner draws nothing
    const engine::GameObject* line = match.lineTemplate.get();
    if (!line) return "the match item has no lineTemplate to draw its line with";
    if (!line->rect) return "the match item's lineTemplate is not a UI rectangle (it needs a \"rect\")";
    return {};
}

}  // namespace

void Match::Describe(engine::TypeBuilder<Match>& type) {
    type.Field("lineTemplate", &Match::lineTemplate)
        .Field("line", &Match::line)
        .Field("height", &Match::height)
        .Rule("lineTemplate", &LineProblem);
}

void Match::Drag() {
    // The line is cloned once and reused while the reference holds; if the template or spawn is
    // missing, nothing is drawn and the next frame tries again.
    if (!line.get()) {
        const engine::GameObject* original = lineTemplate.get();
        const Quiz* q = quiz.get();
        engine::GameObject* parent = q ? q->spawn.get() : nullptr;
        if (!original || !parent) return;
        engine::GameObject* made = engine::Instantiate(*original, &parent->transform());
        if (!made) return;
        // The line starts where the item stands: spawn covers the item's parent.
        if (made->rect && gameObject().rect) {
            made->rect->anchoredPosition = gameObject().rect->anchoredPosition;
            made->rect->anchorMin = gameObject().rect->anchorMin;
            made->rect->anchorMax = gameObject().rect->anchorMax;
        }
        line = made->ref();
        // The thickness is kept because PositionLine rewrites the whole sizeDelta each time.
        height = made->rect ? made->rect->sizeDelta.y : 0;
    }
    // The home point is refreshed first, since the line's length and angle are both measured from
    // it.
    UpdatePos();
    PositionLine(GetMousePos());
}

void Match::Placed(bool correct) {
    engine::GameObject* l = line.get();
    if (!l) return;
    // Reset also arrives here with false, so a line fixed by an earlier right answer is removed
    // too. Emptying the reference lets the next drag clone a new one.
    if (!correct) {
        l->SetActive(false);
        scene().Remove(*l);
        line = {};
        return;
    }
    if (OptionDraggable* partner = correctOption.get()) PositionLine(partner->pos);
}

void Match::PositionLine(engine::Vec3 linePos) {
    engine::GameObject* l = line.get();
    if (!l) return;
    const engine::Vec3 d = linePos - pos;
    // The length is in pixels; the line's size is in its canvas's units.
    float pixelsPerUnit = 1;
    if (const engine::Transform* parent = l->transform().parent())
        if (auto s = engine::UiPixelsPerUnit(engine(), parent->gameObject()); s && *s > 0) pixelsPerUnit = *s;
    // From (100, 100) to (400, 500) the difference is (300, 400), or 500 pixels; at 2 pixels a
    // unit the line is 250 long and turned by about 53 degrees.
    if (l->rect) l->rect->sizeDelta = engine::Vec2(glm::length(d) / pixelsPerUnit, height);
    l->transform().SetLocalEulerAngles(engine::Vec3(0, 0, std::atan2(d.y, d.x) * kDegreesPerRadian));
}

}  // namespace game
