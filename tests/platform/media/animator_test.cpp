/*
 * Checks an animator's parameters and named states through its setters and getters, mostly without
 * running frames. The fixture loads one scene for each test, with an animator on Model/Body that
 * declares one parameter of each type and three states. The tests cover defaults and resets, the
 * damped form of SetFloat against hand-computed steps, and lookups that fail. A failed lookup must
 * log a message naming the object and leave the stored values alone, so tests count the captured
 * errors as well as reading values back.
 */
#include <gtest/gtest.h>

#include "platform/core/test_engine.hpp"
#include "platform/media/animator.hpp"

namespace engine {
namespace {

AnimatorParameter Param(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

class AnimatorTest : public testkit::EngineTest {
protected:
    // The defaults of Walk, Throw and Speed are not zero or false, so a parameter that failed to
    // take its default can be told from one that did. Each needs its Reset before being copied
    // into the list.
    AnimatorTest() {
        Load([&](Scene& s) {
            auto& model = s.CreateObject("Model");
            auto& body = s.CreateObject("Body", &model.transform());
            animator = &body.AddComponent<Animator>();
            auto walk = Param("Walk", AnimatorParameterType::Bool);
            walk.defaultBool = true;
            walk.Reset();
            auto jump = Param("Jump", AnimatorParameterType::Trigger);
            auto throws = Param("Throw", AnimatorParameterType::Int);
            throws.defaultInt = 3;
            throws.Reset();
            auto speed = Param("Speed", AnimatorParameterType::Float);
            speed.defaultFloat = 0.25f;
            speed.Reset();
            animator->parameters = {walk, jump, throws, speed};
            // Two states carry a layer prefix and one does not, so that Play can be asked for both
            // kinds either way.
            animator->states = {"Base Layer.Idle", "Base Layer.Start", "Run"};
        });
    }
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    Animator& a = *animator;
    EXPECT_TRUE(a.GetBool("Walk"));
    EXPECT_FALSE(a.GetBool("Jump"));
    EXPECT_EQ(a.GetInteger("Throw"), 3);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);

    a.SetBool("Walk", false);
    a.SetTrigger("Jump");
    a.SetInteger("Throw", -7);
    a.SetFloat("Speed", 4.5f);
    EXPECT_FALSE(a.GetBool("Walk"));
    EXPECT_TRUE(a.GetBool("Jump"));
    EXPECT_EQ(a.GetInteger("Throw"), -7);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 4.5f);
    // This animator has no clips, so nothing consumes the trigger during the frames.
    Frames(3);
    EXPECT_TRUE(a.GetBool("Jump")) << "a trigger stays set until reset";
    a.ResetTrigger("Jump");
    EXPECT_FALSE(a.GetBool("Jump"));

    a.ResetParameters();
    EXPECT_TRUE(a.GetBool("Walk"));
    EXPECT_EQ(a.GetInteger("Throw"), 3);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AnimatorTest, DampedFloatFollowsCriticallyDampedSmoothing) {
    // Hand-computed: omega = 2 / dampTime, x = omega * dt,
    // k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3), temp = (v + omega * (c - t)) * dt,
    // v' = (v - omega * temp) * k, c' = t + (c - t + temp) * k.
    Animator& a = *animator;
    // An undamped set gives a known start, value 0 and velocity 0. The first step then has omega =
    // 20, x = 0.4, k = 0.670313 and temp = -0.4, so the value becomes 1 + (-1 - 0.4) * 0.670313 =
    // 0.06156.
    a.SetFloat("Speed", 0);
    const float rising[] = {0.0615616f, 0.1912245f, 0.3373931f};
    for (float expected : rising) {
        a.SetFloat("Speed", 1, 0.1f, 0.02f);
        EXPECT_NEAR(a.GetFloat("Speed"), expected, 1e-5);
    }

    a.SetFloat("Speed", 2);  // an undamped set also drops the velocity
    // Here omega = 4 and x is again 0.4. With no velocity left over, temp = 1.2 and the first
    // value is -1 + (3 + 1.2) * 0.670313 = 1.8153; velocity kept from the rise would change it.
    const float falling[] = {1.8153153f, 1.4263266f};
    for (float expected : falling) {
        a.SetFloat("Speed", -1, 0.5f, 0.1f);
        EXPECT_NEAR(a.GetFloat("Speed"), expected, 1e-5);
    }

    // With dt = 0, temp is 0 and k is 1, so the formula returns the current value even though the
    // target is new.
    a.SetFloat("Speed", 3, 0.5f, 0);  // no time passes, nothing moves
    EXPECT_NEAR(a.GetFloat("Speed"), 1.4263266f, 1e-5);
}

TEST_F(AnimatorTest, DampingNeverOvershoots) {
    Animator& a = *animator;
    a.SetFloat("Speed", 0);
    float last = 0;
    // 200 steps of 0.02 s are 4 s, forty times the damping time, which is ample to settle within
    // 1e-4 of the target.
    for (int i = 0; i < 200; ++i) {
        a.SetFloat("Speed", 1, 0.1f, 0.02f);
        const float v = a.GetFloat("Speed");
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
    }
    EXPECT_NEAR(last, 1.0f, 1e-4);
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterLogsOnceNamingObjectAndParameter) {
    Animator& a = *animator;
    // Parameters are matched by type as well as by name. A getter that fails returns 0 or false.
    const struct {
        std::function<void()> call;
        const char* says;
    } cases[] = {
        {[&] { a.SetBool("Fly", true); }, "'Model/Body': no parameter 'Fly'"},
        {[&] { EXPECT_EQ(a.GetInteger("Score"), 0); }, "'Model/Body': no parameter 'Score'"},
        {[&] { a.SetTrigger("Land"); }, "no parameter 'Land'"},
        {[&] { a.SetFloat("Walk", 1); }, "parameter 'Walk' is a bool, not a float"},
        {[&] { EXPECT_FALSE(a.GetBool("Throw")); }, "parameter 'Throw' is an int, not a bool"},
        {[&] { a.SetTrigger("Speed"); }, "parameter 'Speed' is a float, not a trigger"},
        {[&] { a.SetInteger("Jump", 1); }, "parameter 'Jump' is a trigger, not an int"},
    };
    for (const auto& c : cases) {
        // Clearing the log first makes the count below belong to this case alone. The call is made
        // twice to show that the second one adds no message.
        engine.log().ClearCaptured();
        c.call();
        c.call();
        ASSERT_EQ(Errors().size(), 1u) << c.says;
        EXPECT_NE(Errors()[0].find(c.says), std::string::npos) << Errors()[0];
    }
    // Nothing changed on the way.
    EXPECT_TRUE(a.GetBool("Walk"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, PlayEntersDeclaredStatesWithOrWithoutTheirLayer) {
    Animator& a = *animator;
    EXPECT_EQ(a.currentState(), "Base Layer.Idle") << "starts in the first state";
    // A name without a layer finds the state that has one, and a name with Base Layer finds a
    // state declared without it.
    const struct {
        const char* asked;
        const char* state;
    } cases[] = {
        {"Base Layer.Start", "Base Layer.Start"},
        {"Idle", "Base Layer.Idle"},
        {"Run", "Run"},
        {"Base Layer.Run", "Run"},
        {"Start", "Base Layer.Start"},
    };
    for (const auto& c : cases) {
        a.Play(c.asked);
        EXPECT_EQ(a.currentState(), c.state) << c.asked;
    }
    EXPECT_TRUE(Errors().empty());

    // A layer that doesn't match is not simply dropped: this logs an error although a Start state
    // exists in Base Layer.
    a.Play("Other Layer.Start");
    a.Play("Dance");
    EXPECT_EQ(a.currentState(), "Base Layer.Start");
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[1].find("'Model/Body': no state 'Dance'"), std::string::npos) << Errors()[1];
}

TEST_F(AnimatorTest, DuplicateParameterIsReportedWhenCreated) {
    Load([&](Scene& s) {
        auto& a = s.CreateObject("Twice").AddComponent<Animator>();
        a.parameters = {Param("Speed", AnimatorParameterType::Float), Param("Speed", AnimatorParameterType::Int)};
        // The fixture's animator belongs to the scene loaded before, so the pointer is moved to
        // the new one.
        animator = &a;
    });
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("parameter 'Speed' is declared twice"), std::string::npos) << Errors()[0];
    // The first declaration is the one in use: Speed takes a float here, which the int declared
    // second would refuse.
    animator->SetFloat("Speed", 2);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2);
}

}  // namespace
}  // namespace engine
