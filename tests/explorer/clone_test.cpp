// A cloned body keeps its references inside the clone.

#include "explorer_fixture.hpp"
#include "platform/scenefile/instantiate.hpp"

namespace game::testing {
namespace {

class ExplorerCloneTest : public ExplorerTest {};

TEST_F(ExplorerCloneTest, ACloneOfTheBodyPointsAtItsOwnGroundCheckAndCopiesTheTuning) {
    Body body;
    Start([&](Scene& s) {
        body = MakeBody(s);
        body.jump->jumpStrength = 7;
        body.look->smoothing = 3;
        body.ground->maxGroundDistance = 0.5f;
    });
    // The tuned values are set while the scene is being built, so the copy is taken from a body
    // that has already been through its creation steps.
    GameObject* copy = engine::Instantiate(*body.object, Vec3(5, 0, 0), engine::QuatIdentity());
    ASSERT_NE(copy, nullptr);
    Jump* jump = copy->GetComponent<Jump>();
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(jump->groundCheck.get(), nullptr);
    // Copying the reference as it stands would leave it on the source's ground check; the clone
    // needs another object, one below its own transform.
    EXPECT_NE(jump->groundCheck.get(), body.ground);
    EXPECT_TRUE(jump->groundCheck.get()->transform().IsChildOf(copy->transform()));
    EXPECT_FLOAT_EQ(jump->groundCheck.get()->maxGroundDistance, 0.5f);
    EXPECT_FLOAT_EQ(jump->jumpStrength, 7.0f);
    // Child 0 is the view, because MakeBody creates View before Holder.
    auto* look = copy->transform().GetChild(0)->gameObject().GetComponent<FirstPersonLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->character.get(), copy);  // remapped to the clone's body
    EXPECT_FLOAT_EQ(look->smoothing, 3.0f);
}

}  // namespace
}  // namespace game::testing
