#pragma once

#include "minigames/option.hpp"

namespace game {

// A multiple-choice option: its button chooses it once per run.
class MCQ : public Option {
public:
    bool isCorrect = false;

    // The button's action: the first choice shows the result and counts.
    void Select();

    bool selected() const { return selected_; }
    // True on an option not chosen yet chooses it; false only clears the flag.
    void SetSelected(bool value);

    // Marks hidden and the choice forgotten, without an answer.
    void Reset() override;

    static void Describe(engine::TypeBuilder<MCQ>& type);

private:
    bool selected_ = false;
};

}  // namespace game
