#pragma once

#include "platform/core/component.hpp"

namespace engine {
class Text;
}

namespace game {

class ScoreCounter;

// Shows the pot score on the HUD: the Score of the counter, in plain decimal, on the text.
class ScoreText : public engine::Component {
public:
    engine::Ref<ScoreCounter> counter;  // the scene's counter when not set
    engine::Ref<engine::Text> text;     // the text on the same object when not set

    static void Describe(engine::TypeBuilder<ScoreText>& type);

    void OnStart() override;
    // After the frame's work, so that the text shows what the pots, the ride and the
    // level's completion did to the score in this frame.
    void OnLateFrame() override;
};

}  // namespace game
