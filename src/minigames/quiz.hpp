#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/scenefile/action_list.hpp"
#include "viz/game.hpp"

namespace game {

class Option;

enum class QuizType : std::int32_t { MCQ = 0, Arrange = 1, Match = 2 };
inline std::span<const char* const> EnumNames(QuizType) {
    static constexpr const char* names[] = {"MCQ", "Arrange", "Match"};
    return names;
}

// A game whose levels are panels of answer options placed under the quiz's object:
// multiple choice (tap every right option), arrange (drag items onto their places) or
// match (draw a line from each item to its partner). It counts right answers itself
// and wins when they reach `correct`.
class Quiz : public Game {
public:
    engine::Ref<engine::GameObject> spawn;  // where match lines are made
    QuizType quizType = QuizType::MCQ;
    engine::ActionList onReset;
    int correct = 0;   // right answers needed, counted over every option under the quiz
    int selected = 0;  // right answers given in this run

    // One answer: a right one counts; either way the quiz is won once the count is full.
    void Select(bool isCorrect);
    // Why `option` cannot answer this quiz (an MCQ quiz takes MCQ options, the others
    // draggable ones), or empty.
    std::string OptionKindProblem(const Option& option) const;

    using Game::Play;
    // Clears the count and the shown options; unlike Game's, shows no other level.
    void Reset() override;
    // Leaves the level: idle with both canvases closed (which this quiz's Reset leaves
    // open), then Game's Back.
    void Back() override;

    static void Describe(engine::TypeBuilder<Quiz>& type);

protected:
    void Init() override;
    void Play() override;
};

}  // namespace game
