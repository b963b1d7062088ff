/*
 * Drives the audio module through a real engine and scene and checks what the mixer reports for
 * one audio source. Each test changes the source, runs a frame so that the module can act on the
 * change, then reads the playback state. The sounds are small files written to a temporary folder,
 * one playable and one broken. A separate test opens the module with a driver that does not exist
 * and checks that it stays harmless.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/engine.hpp"
#include "platform/desktop/desktop_audio.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/media/content_folder.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A mono 16-bit WAV of `seconds` of a quiet tone.
void WriteWav(const fs::path& file, double seconds) {
    const int rate = 22050;
    // Two seconds at this rate give 44100 frames, one sample each as the file is mono.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::int16_t> samples(frames);
    // A square wave that repeats every 50 samples, which is 22050 / 50 = 441 Hz.
    for (std::uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>((i % 50 < 25) ? 2000 : -2000);
    std::ofstream out(file, std::ios::binary);
    // Numbers go out in the host's byte order, which is what WAV wants on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t data = frames * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples. For two seconds that is 36 + 88200.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, the sample rate, bytes per second,
    // bytes per frame and bits per sample. These must agree with the 2-byte mono samples written
    // below.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    out.write(reinterpret_cast<const char*>(samples.data()), data);
}

// The mixer on SDL's silent "dummy" device, so the tests need no sound card.
class DesktopAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::path(::testing::TempDir()) / ("audio-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sounds");
        WriteWav(dir_ / "sounds" / "tone.wav", 2.0);
        std::ofstream(dir_ / "sounds" / "broken.wav", std::ios::binary) << "RIFF....WAVEjunk";
        // Must be set before Open, since SDL looks at it when the audio device is opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine_.log().Capture();
        engine_.AddModule(std::make_unique<engine::ContentFolder>(dir_));
        audio_ = &engine_.AddModule(std::make_unique<engine::DesktopAudio>());
        std::string error;
        // A failed assertion in SetUp makes gtest skip the test body, so no test runs on a module
        // that did not open.
        ASSERT_TRUE(audio_->Open(error)) << error;
        auto scene = std::make_unique<engine::Scene>(engine_, "Audio");
        engine::GameObject& o = scene->CreateObject("Speaker");
        source_ = &o.AddComponent<engine::AudioSource>();
        source_->clip.path = "sounds/tone.wav";
        // Playback starts when a test asks for it. Both fields are set before the engine gets the
        // scene.
        source_->playOnAwake = false;
        engine_.ReplaceScene(std::move(scene));
    }
    void TearDown() override {
        // The engine is shut down before the folder is deleted, so no clip is in use when its file
        // goes.
        engine_.Shutdown();
        fs::remove_all(dir_);
    }
    void Frame() { engine_.Frame(1.0f / 60); }
    engine::DesktopAudio::Playback Now() const { return audio_->PlaybackOf(*source_); }

    fs::path dir_;
    engine::Engine engine_;
    // Neither pointer owns anything: the module belongs to the engine and the source to its scene.
    engine::DesktopAudio* audio_ = nullptr;
    engine::AudioSource* source_ = nullptr;
};

// Every change to the source is followed by a Frame before Now is read, because the module picks
// changes up during a frame.
TEST_F(DesktopAudioTest, PlaysStopsLoopsAndSetsVolume) {
    Frame();
    EXPECT_FALSE(Now().playing);

    source_->Play();
    Frame();
    EXPECT_TRUE(Now().playing);
    EXPECT_FALSE(Now().looping);
    EXPECT_EQ(Now().volume, MIX_MAX_VOLUME);

    source_->SetVolume(0.5f);
    Frame();
    // Half of MIX_MAX_VOLUME, which is 128.
    EXPECT_EQ(Now().volume, 64);
    source_->mute = true;
    Frame();
    EXPECT_EQ(Now().volume, 0);
    EXPECT_TRUE(Now().playing);  // muted is still playing, silently
    source_->mute = false;

    source_->Pause();
    Frame();
    EXPECT_TRUE(Now().paused);
    source_->UnPause();
    Frame();
    EXPECT_FALSE(Now().paused);

    source_->Stop();
    Frame();
    EXPECT_FALSE(Now().playing);

    source_->loop = true;
    source_->Play();
    Frame();
    EXPECT_TRUE(Now().looping);
    EXPECT_TRUE(engine_.log().Lines(engine::LogLevel::Error).empty());
}

TEST_F(DesktopAudioTest, GoesQuietWhenItsObjectGoesInactive) {
    source_->Play();
    Frame();
    // Without this the last check would also pass for a sound that had never started.
    ASSERT_TRUE(Now().playing);
    source_->gameObject().SetActive(false);
    Frame();
    EXPECT_FALSE(Now().playing);
}

TEST_F(DesktopAudioTest, AClipThatCannotBeReadIsReportedOnceAndStaysSilent) {
    source_->clip.path = "sounds/broken.wav";
    // Three requests for the same broken clip must still leave one error line.
    for (int i = 0; i < 3; ++i) {
        source_->Play();
        Frame();
    }
    EXPECT_FALSE(Now().playing);
    std::vector<std::string> naming;
    // Counts just the lines that name the file, so an unrelated error does not change the result.
    for (const std::string& line : engine_.log().Lines(engine::LogLevel::Error))
        if (line.find("broken.wav") != std::string::npos) naming.push_back(line);
    EXPECT_EQ(naming.size(), 1u) << ::testing::PrintToString(engine_.log().Lines());
}

// Does not use the fixture, whose SetUp insists that the device opens.
TEST(DesktopAudioDeviceTest, NoSoundDeviceIsReportedNotFatal) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::DesktopAudio audio;
    std::string error;
    EXPECT_FALSE(audio.Open(error));
    EXPECT_THAT(error, HasSubstr("no sound device"));
    EXPECT_FALSE(audio.available());
    engine::Engine engine;
    audio.OnFrameEnd(engine);  // silent, and nothing breaks
    // The environment belongs to the whole process, so the working driver is put back for whatever
    // runs next.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace app
