/*
 * Checks ReadWavInfo, which gets a sound's length, channels and rate from its WAV header or says
 * what is wrong with it. The header tests build their bytes in memory with WavBytes and pass them
 * through Parse(). The last test works on real paths instead, because there the kind and size of
 * the file decide.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/media/wav_file.hpp"
#include "platform/media/wav_writer.hpp"
#include "platform/settings/scratch_dir.hpp"

namespace engine {
namespace {

using test::Wav;
using test::WavBytes;
using test::WavSpec;

// Wraps the bytes in a stream, so no file is needed. The result is empty on failure, and `error`
// then holds the reason.
std::optional<WavInfo> Parse(const std::string& bytes, std::string& error) {
    std::istringstream in(bytes);
    return ReadWavInfo(in, error);
}

struct LengthCase {
    const char* name;
    WavSpec spec;
    double seconds;
};

TEST(WavFile, LengthComesFromFramesAndRate) {
    // The length is data bytes over frame size over rate. Stereo 16-bit has 4 bytes per frame, so
    // its 12000 frames are 48000 bytes and last 12000 / 8000 = 1.5 s. A data chunk of no bytes is
    // valid and lasts 0 s.
    const LengthCase cases[] = {
        {"mono 16-bit", {1, 1, 100, 16, 50}, 0.5},
        {"stereo 16-bit", {1, 2, 8000, 16, 12000}, 1.5},
        {"mono 8-bit", {1, 1, 8000, 8, 2000}, 0.25},
        {"stereo 24-bit", {1, 2, 1000, 24, 3000}, 3.0},
        {"float 32-bit", {3, 1, 400, 32, 100}, 0.25},
        {"empty data", {1, 1, 44100, 16, 0}, 0.0},
    };
    for (const auto& c : cases) {
        std::string error;
        auto info = Parse(Wav(c.spec).str(), error);
        ASSERT_TRUE(info) << c.name << ": " << error;
        EXPECT_DOUBLE_EQ(info->seconds, c.seconds) << c.name;
        EXPECT_EQ(info->channels, c.spec.channels) << c.name;
        EXPECT_EQ(info->sampleRate, c.spec.sampleRate) << c.name;
    }
}

TEST(WavFile, SkipsOtherChunksWithTheirPadding) {
    WavSpec spec{1, 1, 100, 16, 100};
    WavBytes b;
    // Both sizes are odd, so each chunk is followed by a padding byte that its size leaves out. A
    // reader that missed it would look for the next chunk one byte too early.
    b.Riff().Chunk("LIST", 7).Fmt(spec).Chunk("cue ", 3).Data(spec);
    std::string error;
    auto info = Parse(b.str(), error);
    ASSERT_TRUE(info) << error;
    EXPECT_DOUBLE_EQ(info->seconds, 1.0);
}

TEST(WavFile, DataBeforeFmtIsRead) {
    WavSpec spec{1, 2, 200, 16, 100};
    WavBytes b;
    // The frame size is known only once fmt is read, so the data size has to be kept until then:
    // 400 bytes / 4 / 200 = 0.5 s.
    b.Riff().Data(spec).Fmt(spec);
    std::string error;
    auto info = Parse(b.str(), error);
    ASSERT_TRUE(info) << error;
    EXPECT_DOUBLE_EQ(info->seconds, 0.5);
}

TEST(WavFile, TruncatedDataCountsTheBytesPresent) {
    WavSpec spec{1, 1, 100, 16, 0};
    WavBytes b;
    // 60 bytes at 2 per frame are 30 frames, or 0.3 s at 100 per second; the claimed size would
    // give hours.
    b.Riff().Fmt(spec).Data(0xFFFFFFFFu, 60);  // 30 frames present
    std::string error;
    auto info = Parse(b.str(), error);
    ASSERT_TRUE(info) << error;
    EXPECT_DOUBLE_EQ(info->seconds, 0.3);
}

struct BadCase {
    const char* name;
    std::string bytes;
    const char* error;
};

TEST(WavFile, MalformedHeadersSayWhatIsWrong) {
    // The variants copy this valid spec and spoil one property, so the error can only come from
    // that.
    WavSpec ok{1, 1, 100, 16, 10};
    WavSpec zeroRate = ok;
    zeroRate.sampleRate = 0;
    WavSpec badAlign = ok;
    // Mono 16-bit needs 2 bytes per frame, so 3 contradicts the other fields.
    badAlign.blockAlign = 3;
    WavSpec adpcm = ok;
    adpcm.format = 2;
    WavSpec zeroChannels = ok;
    zeroChannels.channels = 0;
    zeroChannels.blockAlign = 0;
    // The two fmt rows differ in kind: one chunk really is 8 bytes, too few for its fields, while
    // the other claims 400 bytes and has 16.
    const BadCase cases[] = {
        {"empty file", "", "not a WAV file"},
        {"text file", "hello, this is not a sound file", "not a WAV file"},
        {"RIFF but not WAVE", WavBytes().Text("RIFF").U32(4).Text("AVI ").str(), "not a WAV file"},
        {"no fmt", WavBytes().Riff().Data(ok).str(), "no fmt chunk"},
        {"no data", WavBytes().Riff().Fmt(ok).str(), "no data chunk"},
        {"short fmt", WavBytes().Riff().Text("fmt ").U32(8).Zeros(8).Data(ok).str(), "fmt chunk is 8 bytes"},
        {"fmt past the end", WavBytes().Riff().Text("fmt ").U32(400).Zeros(16).str(), "fmt chunk is 400 bytes"},
        {"zero rate", Wav(zeroRate).str(), "none may be 0"},
        {"zero channels", Wav(zeroChannels).str(), "none may be 0"},
        {"frame size off", Wav(badAlign).str(), "3 bytes per frame"},
        {"compressed", Wav(adpcm).str(), "unsupported encoding 2"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto info = Parse(c.bytes, error);
        EXPECT_FALSE(info) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(WavFile, ManyChunksBeforeTheSoundAreGivenUpOn) {
    WavSpec spec{1, 1, 100, 16, 100};
    WavBytes few, many;
    few.Riff();
    many.Riff();
    // With fmt and data added, `few` has exactly kMaxWavChunks chunks and must pass. `many` goes
    // over the limit with junk alone, before its fmt is reached.
    for (int i = 0; i < kMaxWavChunks - 2; ++i) few.Chunk("junk", 0);
    for (int i = 0; i <= kMaxWavChunks; ++i) many.Chunk("junk", 0);
    few.Fmt(spec).Data(spec);
    many.Fmt(spec).Data(spec);
    std::string error;
    EXPECT_TRUE(Parse(few.str(), error)) << error;
    EXPECT_FALSE(Parse(many.str(), error));
    EXPECT_EQ(error, "more than 256 chunks before the fmt and data chunks");
}

// Opened first, then checked: anything but a regular file of a playable size is refused,
// a FIFO without waiting for a writer.
TEST(WavFile, OnlyRegularFilesOfAPlayableSizeAreRead) {
    test::ScratchDir dir;
    const auto wav = dir / "ok.wav";
    {
        // The inner block closes the stream, so the bytes are in the file before anything reads
        // it.
        std::ofstream out(wav, std::ios::binary);
        out << Wav({1, 1, 100, 16, 50}).str();
    }
    const auto huge = dir / "huge.wav";
    {
        std::ofstream out(huge, std::ios::binary);
        out << Wav({1, 1, 100, 16, 50}).str();
    }
    // One byte over the limit. The header in front is still valid, so only the size can be the
    // reason for refusal.
    std::filesystem::resize_file(huge, kMaxWavBytes + 1);  // sparse: no real bytes
    const auto fifo = dir / "fifo.wav";
    // Nothing ever opens the FIFO for writing, so a plain blocking open would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    std::string error;
    auto info = ReadWavInfo(wav, error);
    ASSERT_TRUE(info) << error;
    EXPECT_DOUBLE_EQ(info->seconds, 0.5);

    struct Case {
        std::filesystem::path file;
        const char* error;
    };
    const Case cases[] = {
        {dir / "nothing.wav", "no such file"},
        {dir.path(), "it is a folder, not a regular file"},
        {fifo, "it is a FIFO, not a regular file"},
        {huge, "it is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        // Cleared so that the text of the row before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(ReadWavInfo(c.file, error)) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }
}

}  // namespace
}  // namespace engine
