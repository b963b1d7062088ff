/*
 * Decides a quiz by comparing two counters. Init walks the options under the quiz object, hands
 * each a reference back to this quiz and works out how many right answers are needed. Play clears
 * the given count through Reset, and Select then raises it and wins once both are equal, so Init
 * has to run before answers come in. The spawn and option-kind checks change nothing: they return
 * a message, or an empty string when all fits.
 */
#include "minigames/quiz.hpp"

#include <string>
#include <vector>

#include "minigames/match.hpp"
#include "minigames/mcq.hpp"
#include "minigames/option_draggable.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Quiz, Game, "Quiz");

namespace {

// The enum value is the index, so the names must keep the enum's order without gaps: Match is 2
// and picks the third name.
std::string KindName(QuizType type) { return EnumNames(type)[static_cast<std::size_t>(type)]; }

std::string TypeNameOf(const engine::Component& c) {
    const engine::TypeInfo* t = engine::TypeRegistry::Global().Of(c);
    return t ? t->name : "unregistered";
}

// Match items make their lines under spawn.
std::string SpawnProblem(const Quiz& quiz) {
    // A spawn is needed only if some match item has a partner; the first such item is named in the
    // message.
    if (quiz.spawn.get()) return {};
    for (const Match* m : quiz.gameObject().GetComponentsInChildren<Match>(true))
        if (m->correctOption.get())
            return "the " + KindName(quiz.quizType) + " quiz has no spawn, the parent its match items ('" +
                   m->gameObject().path() + "') draw their lines under";
    return {};
}

}  // namespace

void Quiz::Describe(engine::TypeBuilder<Quiz>& type) {
    type.Field("spawn", &Quiz::spawn)
        .Field("quizType", &Quiz::quizType)
        .Actions("onReset", &Quiz::onReset)
        .Field("correct", &Quiz::correct)
        .Field("selected", &Quiz::selected)
        .Op("Select", &Quiz::Select)
        .Rule("spawn", &SpawnProblem);
}

std::string Quiz::OptionKindProblem(const Option& option) const {
    // The casts test the runtime type, so classes derived from OptionDraggable fit too, and
    // Arrange and Match share one test.
    const bool fits = quizType == QuizType::MCQ ? dynamic_cast<const MCQ*>(&option) != nullptr
                                                : dynamic_cast<const OptionDraggable*>(&option) != nullptr;
    if (fits) return {};
    return "an option of type " + TypeNameOf(option) + " cannot answer the " + KindName(quizType) + " quiz '" +
           gameObject().path() + "', whose options are " +
           (quizType == QuizType::MCQ ? "MCQ" : "dragged or dropped on (Arrange or Match)");
}

void Quiz::Init() {
    Game::Init();
    // Counted afresh, so a second Init does not add up. Three items and their three places need 6;
    // an MCQ quiz with two right options among four needs 2.
    correct = 0;
    for (Option* o : gameObject().GetComponentsInChildren<Option>(true)) {
        o->quiz = refAs<Quiz>();
        if (quizType != QuizType::MCQ) {
            ++correct;  // items and their places alike: a right drop answers for both
            continue;
        }
        auto* choice = dynamic_cast<MCQ*>(o);
        if (!choice) {
            engine().log().Error("Quiz on '" + gameObject().path() + "': the option '" + o->gameObject().path() +
                                 "' is not an MCQ and does not count");
            continue;
        }
        if (choice->isCorrect) ++correct;
    }
}

void Quiz::Play() {
    Game::Play();
    Reset();
}

void Quiz::Reset() {
    // Cleared before the options and the onReset actions run, so they already see an empty count.
    // The needed count stays.
    selected = 0;
    for (Option* o : gameObject().GetComponentsInChildren<Option>(false)) o->Reset();
    onReset.Invoke();
}

void Quiz::Back() {
    Prepare();
    Game::Back();
}

void Quiz::Select(bool isCorrect) {
    if (isCorrect) ++selected;
    if (selected == correct) Win();
}

}  // namespace game
