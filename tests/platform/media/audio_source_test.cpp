/*
 * Drives an AudioSource through an engine frame by frame and checks its clock, its play controls,
 * its volume rules and the errors that bad clips log. The fixture writes tiny WAV files into
 * scratch folders and adds a ContentFolder module over one of them; Source() then loads a scene
 * with a single speaker. Tests step time with Frames() and read the state back from the component.
 * The first frame after a load is the start step, which leaves the clock at 0, so expected times
 * count the frames after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/test_engine.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/media/wav_writer.hpp"
#include "platform/settings/scratch_dir.hpp"

namespace engine {
namespace {

using testkit::kFrameTime;

// A content folder with a half-second clip and a broken one.
class AudioSourceTest : public testkit::EngineTest {
protected:
    AudioSourceTest() {
        // 50 frames at 100 per second make the half second that the tests count on.
        test::Wav({1, 1, 100, 16, 50}).WriteTo(content / "sounds/half.wav");
        test::WriteText(content / "sounds/broken.wav", "not a wav");
        // A link that stays inside the folder, and one to a sound outside it.
        std::filesystem::create_symlink("half.wav", content / "sounds/alias.wav");
        // The link's target is a valid WAV, so linked.wav can only be refused for where it leads,
        // not for its contents.
        test::Wav({1, 1, 100, 16, 50}).WriteTo(outside / "system.wav");
        std::filesystem::create_symlink(outside / "system.wav", content / "sounds/linked.wav");
        engine.AddModule(std::make_unique<ContentFolder>(content.path()));
    }

    // The fields are set inside the load callback, before any frame runs, so the start step
    // already sees playOnAwake. A later call points `source` at the new component.
    AudioSource& Source(const std::string& clip, bool playOnAwake = true, bool loop = false) {
        Load([&](Scene& s) {
            auto& o = s.CreateObject("Speaker");
            auto& a = o.AddComponent<AudioSource>();
            a.clip.path = clip;
            a.playOnAwake = playOnAwake;
            a.loop = loop;
            source = &a;
        });
        return *source;
    }

    test::ScratchDir outside;
    test::ScratchDir content;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, ReadsTheClipLengthFromItsHeader) {
    EXPECT_FLOAT_EQ(Source("sounds/half.wav", false).clipLength(), 0.5f);
    EXPECT_FLOAT_EQ(Source("sounds/alias.wav", false).clipLength(), 0.5f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtTheStartStepAndAdvancesWithTime) {
    AudioSource& a = Source("sounds/half.wav");
    EXPECT_FALSE(a.isPlaying());
    Frames(1);  // start step: playing from 0
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.time(), 0);
    Frames(10);
    EXPECT_NEAR(a.time(), 10 * kFrameTime, 1e-5);
    EXPECT_TRUE(a.isPlaying());
}

TEST_F(AudioSourceTest, StopsAtTheEndOfTheClip) {
    AudioSource& a = Source("sounds/half.wav");
    Frames(1 + 24);  // 0.48 s in
    EXPECT_TRUE(a.isPlaying());
    // 26 frames after the start step make 0.52 s. Reaching the end also rewinds, so the time reads
    // 0 and not 0.5.
    Frames(2);  // past 0.5 s, the end
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.time(), 0);
    Frames(5);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioSourceTest, LoopingWrapsAround) {
    AudioSource& a = Source("sounds/half.wav", true, true);
    Frames(1 + 30);  // 0.6 s
    EXPECT_TRUE(a.isPlaying());
    // 0.6 s of play less one 0.5 s pass leaves 0.1 s.
    EXPECT_NEAR(a.time(), 0.1f, 1e-4);
}

TEST_F(AudioSourceTest, FollowsTheScaledClock) {
    AudioSource& a = Source("sounds/half.wav");
    Frames(1);
    // At half speed ten frames add five frame times; at scale 0 the next ten add nothing, though
    // the source is still playing.
    engine.time().SetTimeScale(0.5f);
    Frames(10);
    EXPECT_NEAR(a.time(), 5 * kFrameTime, 1e-5);
    engine.time().SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(a.time(), 5 * kFrameTime, 1e-5);
}

TEST_F(AudioSourceTest, PlayRestartsStopRewindsPauseHolds) {
    AudioSource& a = Source("sounds/half.wav", false);
    Frames(3);
    EXPECT_FALSE(a.isPlaying());
    a.Play();
    Frames(5);
    EXPECT_NEAR(a.time(), 5 * kFrameTime, 1e-5);
    // Play on a playing source starts over from 0 and counts as a second play.
    a.Play();
    EXPECT_FLOAT_EQ(a.time(), 0);
    EXPECT_EQ(a.playCount(), 2);
    Frames(3);
    a.Pause();
    EXPECT_FALSE(a.isPlaying());
    const float held = a.time();
    Frames(5);
    EXPECT_FLOAT_EQ(a.time(), held);
    a.UnPause();
    Frames(2);
    EXPECT_NEAR(a.time(), held + 2 * kFrameTime, 1e-5);
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.time(), 0);
    a.UnPause();  // a stopped source does not resume
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourceDoesNotAdvance) {
    AudioSource& a = Source("sounds/half.wav");
    Frames(3);
    // Two frames past the start step, so not 0: a rewind on disabling would be noticed as well.
    const float t = a.time();
    a.enabled = false;
    Frames(5);
    EXPECT_FLOAT_EQ(a.time(), t);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndMuteSilences) {
    AudioSource& a = Source("sounds/half.wav");
    Frames(1);
    const struct {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        a.SetVolume(c.in);
        EXPECT_FLOAT_EQ(a.volume(), c.out) << c.in;
    }
    // NaN has no place in the range to be clamped to, so it is refused and the old volume stays.
    // Starting from 0.5 tells "kept" apart from a clamp to 0 or 1.
    a.SetVolume(0.5f);
    a.SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(a.volume(), 0.5f);
    // The count covers the whole test so far, so the clamped values above logged nothing.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("'Speaker'"), std::string::npos);

    EXPECT_TRUE(a.audible());
    a.mute = true;
    EXPECT_TRUE(a.isPlaying());  // muting does not stop playback
    EXPECT_FALSE(a.audible());
    // Unmuted first, so that the zero volume alone is what makes the source inaudible.
    a.mute = false;
    a.SetVolume(0);
    EXPECT_FALSE(a.audible());
}

TEST_F(AudioSourceTest, BadClipsLogOneErrorNamingTheFileAndLastNoTime) {
    const struct {
        const char* clip;
        const char* says;
    } cases[] = {
        {"sounds/missing.wav", "no such file"},
        {"sounds/broken.wav", "not a WAV file"},
        {"../outside.wav", "leaves the content folder"},
        {"sounds/linked.wav", "a symbolic link leads it out of "},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the count of one below belongs to this clip only.
        engine.log().ClearCaptured();
        AudioSource& a = Source(c.clip);
        Frames(1);
        EXPECT_FLOAT_EQ(a.clipLength(), 0) << c.clip;
        ASSERT_EQ(Errors().size(), 1u) << c.clip;
        EXPECT_NE(Errors()[0].find(c.clip), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find(c.says), std::string::npos) << Errors()[0];
        EXPECT_TRUE(a.isPlaying()) << c.clip;  // a 0-second clip plays until the next step
        Frames(1);
        EXPECT_FALSE(a.isPlaying()) << c.clip;
        EXPECT_EQ(Errors().size(), 1u) << "read once: " << c.clip;
    }
}

TEST_F(AudioSourceTest, ChangingTheClipReadsTheNewOne) {
    // 2000 frames at 1000 per second last 2 s; the second channel adds bytes, not time.
    test::Wav({1, 2, 1000, 16, 2000}).WriteTo(content / "sounds/two.wav");
    AudioSource& a = Source("sounds/half.wav", false);
    EXPECT_FLOAT_EQ(a.clipLength(), 0.5f);
    a.clip.path = "sounds/two.wav";
    EXPECT_FLOAT_EQ(a.clipLength(), 2.0f);
    // An empty path means no clip: the length is 0 and no error is logged.
    a.clip.path.clear();
    EXPECT_FLOAT_EQ(a.clipLength(), 0);
    EXPECT_TRUE(Errors().empty());
}

TEST(AudioSourceWithoutContent, SaysTheContentFolderIsMissing) {
    Engine engine;
    // Capturing has to start before clipLength(), since that call is what reads the clip and logs;
    // no frame runs here.
    engine.log().Capture();
    auto& a = engine.scene().CreateObject("Speaker").AddComponent<AudioSource>();
    a.clip.path = "sounds/half.wav";
    EXPECT_FLOAT_EQ(a.clipLength(), 0);
    auto errors = engine.log().Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no content folder"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine
