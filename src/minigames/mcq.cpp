/*
 * Lets an option answer once until Reset clears its flag, with Select and SetSelected sharing one
 * path to ShowResult.
 */
#include "minigames/mcq.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(MCQ, Option, "MCQ");

void MCQ::Describe(engine::TypeBuilder<MCQ>& type) {
    type.Field("isCorrect", &MCQ::isCorrect).Field("_selected", &MCQ::selected_).Op("Select", &MCQ::Select);
}

void MCQ::Select() {
    if (selected_) return;
    SetSelected(true);
}

void MCQ::SetSelected(bool value) {
    if (value && selected_) return;
    // Stored before ShowResult, so a repeated choice made during the report is ignored.
    selected_ = value;
    if (value) ShowResult(isCorrect);
}

void MCQ::Reset() {
    Option::Reset();
    selected_ = false;
}

}  // namespace game
