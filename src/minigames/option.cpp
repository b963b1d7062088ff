/*
 * Shows the mark for an answer and passes the answer to the quiz, if one is set. A placement rule
 * reports options that sit under no quiz and leaves the question of fitting kinds to the quiz
 * itself.
 */
#include "minigames/option.hpp"

#include <string>
#include <vector>

#include "minigames/quiz.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Option, engine::Component, "Option");

namespace {

void Show(const engine::Ref<engine::GameObject>& mark, bool shown) {
    if (engine::GameObject* o = mark.get()) o->SetActive(shown);
}

// Templates are copied elsewhere: their place is judged where they are placed.
std::string PlaceProblem(const Option& option) {
    if (option.gameObject().isTemplate()) return {};
    const Quiz* quiz = option.gameObject().GetComponentInParent<Quiz>();
    if (!quiz) return "the option is not under a Quiz: its answers would reach no quiz";
    return quiz->OptionKindProblem(option);
}

}  // namespace

void Option::Describe(engine::TypeBuilder<Option>& type) {
    type.Field("quiz", &Option::quiz)
        .Field("tick", &Option::tick)
        .Field("cross", &Option::cross)
        .Op("Reset", &Option::Reset)
        .Op("ShowResult", &Option::ShowResult)
        .Rule("", &PlaceProblem);
}

void Option::Reset() {
    Show(tick, false);
    Show(cross, false);
}

// Reset is virtual, so a derived option's own state is cleared at the start as well.
void Option::Prepare() { Reset(); }

void Option::ShowResult(bool result) {
    Show(tick, result);
    Show(cross, !result);
    // The quiz is told last, so whatever it does to the marks in response is not overwritten here.
    if (Quiz* q = quiz.get()) q->Select(result);
}

}  // namespace game
