#pragma once

#include "platform/core/component.hpp"

namespace game {

class Quiz;

// An answer option under a quiz's object, with a tick shown for a right answer and a
// cross for a wrong one (either may be missing).
class Option : public engine::Component {
public:
    engine::Ref<Quiz> quiz;  // set by the quiz when it is created
    engine::Ref<engine::GameObject> tick;
    engine::Ref<engine::GameObject> cross;

    // The overridable slots, in this order.
    virtual void Reset();    // both marks hidden
    virtual void Prepare();  // before the first frame: Reset
    // Shows the tick or the cross, then reports the answer to the quiz.
    virtual void ShowResult(bool result);

    void OnStart() final { Prepare(); }

    static void Describe(engine::TypeBuilder<Option>& type);

protected:
    Option() = default;
};

}  // namespace game
