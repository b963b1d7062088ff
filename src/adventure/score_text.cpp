/*
 * Copies the counter's Score to the text on every late frame, so code that changes the score has
 * no need to notify the HUD.
 */
#include "adventure/score_text.hpp"

#include "adventure/number_text.hpp"
#include "adventure/score_counter.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/text.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(ScoreText, engine::Component, "ScoreText");

void ScoreText::Describe(engine::TypeBuilder<ScoreText>& type) {
    type.Field("counter", &ScoreText::counter).Field("text", &ScoreText::text);
}

void ScoreText::OnStart() {
    if (!counter)
        if (ScoreCounter* found = scene().FindFirst<ScoreCounter>()) counter = found->refAs<ScoreCounter>();
    if (!text)
        if (Text* own = GetComponent<Text>()) text = own->refAs<Text>();
    // Shows the score without waiting for the first late frame. The lookups above must come first,
    // since this does nothing while either reference is empty.
    OnLateFrame();
}

void ScoreText::OnLateFrame() {
    const ScoreCounter* c = counter.get();
    Text* t = text.get();
    if (c && t) ShowNumber(*t, c->Score);
}

}  // namespace game
