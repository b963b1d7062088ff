#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>

namespace engine {

// What the header of a WAV file says about its sound.
struct WavInfo {
    int format = 0;         // 1 integer PCM, 3 floating point, 0xFFFE extensible
    int channels = 0;
    int sampleRate = 0;     // frames per second
    int bitsPerSample = 0;
    int blockAlign = 0;     // bytes per frame
    std::uint64_t dataBytes = 0;
    double seconds = 0;     // frames in the data chunk / sampleRate
};

// Sounds are read whole to be played: larger files are refused.
inline constexpr std::size_t kMaxWavBytes = 64u << 20;
// Chunks walked before the fmt and data chunks are given up on.
inline constexpr int kMaxWavChunks = 256;

// Reads the RIFF/WAVE header: the "fmt " chunk and the size of the "data" chunk, in any
// order, skipping other chunks. A data chunk that claims more bytes than the file has
// (a truncated or still-streaming file) counts only the bytes present. Anything else
// that is off gives nullopt with the reason in `error`. A file is opened first and then
// checked: a regular file of at most kMaxWavBytes.
std::optional<WavInfo> ReadWavInfo(std::istream& in, std::string& error);
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string& error);

}  // namespace engine
