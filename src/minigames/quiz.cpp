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

std::string KindName(QuizType type) { return EnumNames(type)[static_cast<std::size_t>(type)]; }

std::string TypeNameOf(const engine::Component& c) {
    const engine::TypeInfo* t = engine::TypeRegistry::Global().Of(c);
    return t ? t->name : "unregistered";
}

void CheckQuiz(const Quiz& quiz, std::vector<std::string>& problems) {
    const std::string where = "Quiz on '" + quiz.gameObject().path() + "' (" + KindName(quiz.quizType) + "): ";
    bool drawsLines = false;
    for (const Option* o : quiz.gameObject().GetComponentsInChildren<Option>(true)) {
        const std::string option = "'" + o->gameObject().path() + "' is an option of type " + TypeNameOf(*o);
        if (quiz.quizType == QuizType::MCQ && !dynamic_cast<const MCQ*>(o))
            problems.push_back(where + option + ", but every option of an MCQ quiz is an MCQ");
        if (quiz.quizType != QuizType::MCQ && !dynamic_cast<const OptionDraggable*>(o))
            problems.push_back(where + option +
                               ", but the options of an Arrange or Match quiz are dragged or dropped on (Arrange, Match)");
        if (auto* m = dynamic_cast<const Match*>(o); m && m->correctOption.get()) drawsLines = true;
    }
    if (drawsLines && !quiz.spawn.get())
        problems.push_back(where + "it has no spawn, the parent its match items draw their lines under");
}

}  // namespace

void Quiz::Describe(engine::TypeBuilder<Quiz>& type) {
    type.Field("spawn", &Quiz::spawn)
        .Field("quizType", &Quiz::quizType)
        .Actions("onReset", &Quiz::onReset)
        .Field("correct", &Quiz::correct)
        .Field("selected", &Quiz::selected)
        .Op("Select", &Quiz::Select)
        .Check(&CheckQuiz);
}

void Quiz::Init() {
    Game::Init();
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
