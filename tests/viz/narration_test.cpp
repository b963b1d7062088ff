// The model's narration: replay button, narration and idle sound over entryTime.

#include "viz_fixture.hpp"

namespace game {
namespace {

using namespace engine;
using testing::VizParts;
using testing::VizTest;

class NarrationTest : public VizTest {
protected:
    // Sets entryTime while the scene is built; the scene comes up in the caller's first Frames
    // call, and the narration starts in that same frame.
    void StartScene(float entryTime) {
        Start("Viz3", [&](Scene& s) {
            v = MakeViz(s);
            v.viz->entryTime = entryTime;
        });
    }
    VizParts v;
};

TEST_F(NarrationTest, WithEntryTimeZeroTheRoutineEndsInTheFrameItStarts) {
    StartScene(0);
    v.idle->Play();
    Frames(1);  // the scene comes up and the narration starts
    EXPECT_TRUE(v.replay->activeSelf());
    EXPECT_TRUE(v.idle->isPlaying());
    // Once from the test's own Play and once from the routine as it ends.
    EXPECT_EQ(v.idle->playCount(), 2);
    EXPECT_TRUE(v.narration->isPlaying()) << "the narration plays on";
}

TEST_F(NarrationTest, TheReplayButtonComesBackAfterEntryTime) {
    StartScene(0.1f);
    v.idle->Play();
    Frames(1);
    EXPECT_FALSE(v.replay->activeSelf());
    EXPECT_FALSE(v.idle->isPlaying()) << "stopped while the narration runs";
    EXPECT_EQ(v.narration->playCount(), 1);
    // The narration began in the first frame, so 4 more make 4 * 0.02 = 0.08 s, short of the 0.1
    // s; the next 2 go past it.
    Frames(4);  // 0.08 s
    EXPECT_FALSE(v.replay->activeSelf());
    Frames(2);
    EXPECT_TRUE(v.replay->activeSelf());
    EXPECT_TRUE(v.idle->isPlaying());
}

TEST_F(NarrationTest, ThePausedClockHoldsTheNarrationPhase) {
    StartScene(0.1f);
    Frames(1);
    // The 20 stopped frames would be 0.4 s, four times the entry time, so the wait must count
    // scaled time. The 7 after them give 0.14 s.
    engine.time().SetTimeScale(0);
    Frames(20);
    EXPECT_FALSE(v.replay->activeSelf());
    engine.time().SetTimeScale(1);
    Frames(7);
    EXPECT_TRUE(v.replay->activeSelf());
}

TEST_F(NarrationTest, ReplayRestartsTheNarrationAndTheModelsAnimations) {
    Animator* animator = nullptr;
    Animator* hidden = nullptr;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        v.viz->entryTime = 0.1f;
        animator = &Child(s, *v.model, "Figure").AddComponent<Animator>();
        animator->states = {"Idle", "Start"};
        // Inactive, so Replay must leave its animator alone.
        hidden = &Child(s, *v.model, "Hidden figure", false).AddComponent<Animator>();
        hidden->states = {"Idle", "Start"};
    });
    Frames(10);
    ASSERT_TRUE(v.replay->activeSelf());
    // Puts the figure in Idle, so that finding it in Start afterwards proves that Replay played
    // the state.
    animator->Play("Idle");
    v.canvas->Replay();
    EXPECT_EQ(animator->currentState(), "Start");
    EXPECT_NE(hidden->currentState(), "Start");
    EXPECT_EQ(v.narration->playCount(), 2);
    EXPECT_FALSE(v.replay->activeSelf());
    Frames(6);
    EXPECT_TRUE(v.replay->activeSelf());
}

TEST_F(NarrationTest, ReplayWithoutAnimationsOnlyRestartsTheNarration) {
    StartScene(0.1f);
    Frames(10);
    v.canvas->Replay();
    EXPECT_EQ(v.narration->playCount(), 2);
    EXPECT_FALSE(v.replay->activeSelf());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(NarrationTest, AReplayDuringTheNarrationStartsItOver) {
    StartScene(0.1f);
    Frames(3);  // 0.04 s into the first narration
    v.canvas->Replay();
    // 0.12 s since the first start but 0.08 s since the replay: a wait left over from the first
    // run would show the button here.
    Frames(4);  // the first one would have ended here
    EXPECT_FALSE(v.replay->activeSelf());
    Frames(2);
    EXPECT_TRUE(v.replay->activeSelf());
}

TEST_F(NarrationTest, RemovingTheModelEndsTheNarrationQuietly) {
    StartScene(0.1f);
    Frames(1);
    // The sounds and the Viz go with the model while the routine still waits. It must stop without
    // finishing, so the button stays hidden and no error is logged.
    engine.scene().Remove(*v.model);
    Frames(10);
    EXPECT_FALSE(v.replay->activeSelf());
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace game
