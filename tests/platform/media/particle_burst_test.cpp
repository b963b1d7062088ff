/*
 * Checks that a ParticleBurst plays for its duration, counted from the start step or from Play(),
 * and then removes its object or keeps it as removeWhenDone says.
 */
#include <gtest/gtest.h>

#include "platform/core/test_engine.hpp"
#include "platform/media/particle_burst.hpp"

namespace engine {
namespace {

class ParticleBurstTest : public testkit::EngineTest {
protected:
    ParticleBurst& Burst(bool removeWhenDone, bool playOnAwake = true) {
        Load([&](Scene& s) {
            auto& o = s.CreateObject("Burst");
            auto& b = o.AddComponent<ParticleBurst>();
            b.duration = 0.1f;  // five frames
            b.removeWhenDone = removeWhenDone;
            b.playOnAwake = playOnAwake;
            burst = &b;
            // The Ref turns false once the object is gone, so removal can be checked without
            // touching the raw pointer.
            object = o.ref();
        });
        return *burst;
    }
    ParticleBurst* burst = nullptr;
    Ref<GameObject> object;
};

TEST_F(ParticleBurstTest, PlaysForItsDurationThenRemovesItsObject) {
    ParticleBurst& b = Burst(true);
    Frames(1);  // start step
    EXPECT_TRUE(b.isPlaying());
    // Four frames of 0.02 s make 0.08 s, still short of the 0.1 s duration; the two after them
    // pass it.
    Frames(4);
    EXPECT_TRUE(b.isPlaying());
    EXPECT_TRUE(object);
    Frames(2);
    EXPECT_FALSE(object) << "removed once the burst is over";
}

TEST_F(ParticleBurstTest, KeepsItsObjectWhenAskedTo) {
    ParticleBurst& b = Burst(false);
    Frames(10);
    ASSERT_TRUE(object);
    EXPECT_FALSE(b.isPlaying());
    b.Play();
    EXPECT_TRUE(b.isPlaying());
    EXPECT_FLOAT_EQ(b.time(), 0);
    Frames(3);
    EXPECT_TRUE(b.isPlaying());
    EXPECT_NEAR(b.time(), 3 * testkit::kFrameTime, 1e-5);
}

TEST_F(ParticleBurstTest, WaitsForPlayWithoutPlayOnAwake) {
    ParticleBurst& b = Burst(true, false);
    // Four times the burst's length, so a burst that started by itself would be over and its
    // object gone.
    Frames(20);
    EXPECT_FALSE(b.isPlaying());
    EXPECT_TRUE(object) << "a burst that never played does not remove anything";
    b.Play();
    Frames(7);
    EXPECT_FALSE(object);
}

}  // namespace
}  // namespace engine
