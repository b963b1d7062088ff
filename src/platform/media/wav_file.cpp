/*
 * Works out the format and length of a WAV sound from its headers without reading the samples.
 * Both ReadWavInfo overloads find the size of their source and wrap it in a function that reads
 * bytes at an offset. ParseWav uses that function to walk the chunks until it has both fmt and
 * data, then checks the values against each other and derives the duration.
 */
#include "platform/media/wav_file.hpp"

#include <array>
#include <string_view>

#include "platform/core/regular_file.hpp"

namespace engine {

namespace {

// Assembles little-endian bytes by shifting, so the result does not depend on the host's byte
// order.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool ReadExactly(std::istream& in, unsigned char* out, std::size_t n) {
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

// The header walk over any source of bytes: `read` fills `n` bytes at an offset or
// says it could not.
template <class ReadAt>
std::optional<WavInfo> ParseWav(std::uint64_t fileSize, ReadAt read, std::string& error) {
    // Bytes 4 to 7, the size the RIFF header claims, are not looked at; the walk is bounded by the
    // real file size.
    std::array<unsigned char, 12> riff{};
    if (!read(0, riff.data(), riff.size()) || std::string_view(reinterpret_cast<char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff.data() + 8), 4) != "WAVE") {
        error = "not a WAV file (no RIFF/WAVE header)";
        return std::nullopt;
    }

    WavInfo info;
    bool haveFormat = false, haveData = false;
    std::uint64_t pos = 12;
    int chunks = 0;
    // A whole chunk header must still fit, which also keeps `fileSize - body` below from wrapping.
    while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
        if (++chunks > kMaxWavChunks) {
            error = "more than " + std::to_string(kMaxWavChunks) + " chunks before the fmt and data chunks";
            return std::nullopt;
        }
        std::array<unsigned char, 8> header{};
        // A failed read ends the walk, and the checks after the loop then report the chunk that
        // was not found.
        if (!read(pos, header.data(), header.size())) break;
        const std::string id(reinterpret_cast<char*>(header.data()), 4);
        const std::uint64_t size = U32(header.data() + 4);
        const std::uint64_t body = pos + 8;
        const std::uint64_t present = fileSize - body;

        if (id == "fmt ") {
            if (size < 16 || size > present) {
                error = "the fmt chunk is " + std::to_string(size) + " bytes; expected at least 16 inside the file";
                return std::nullopt;
            }
            std::array<unsigned char, 16> fmt{};
            if (!read(body, fmt.data(), fmt.size())) {
                error = "the fmt chunk is cut short";
                return std::nullopt;
            }
            info.format = U16(fmt.data());
            info.channels = U16(fmt.data() + 2);
            // Dropping the top bit keeps the rate from turning negative as an int.
            info.sampleRate = static_cast<int>(U32(fmt.data() + 4) & 0x7fffffff);
            info.blockAlign = U16(fmt.data() + 12);
            info.bitsPerSample = U16(fmt.data() + 14);
            haveFormat = true;
        } else if (id == "data") {
            info.dataBytes = size <= present ? size : present;
            haveData = true;
        }
        // A chunk of 5 bytes is followed by one pad byte, so the next header starts 6 bytes after
        // the body. The sum is 64-bit and cannot wrap for a 32-bit size.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }

    if (!haveFormat) {
        error = "no fmt chunk";
        return std::nullopt;
    }
    if (!haveData) {
        error = "no data chunk";
        return std::nullopt;
    }
    if (info.format != 1 && info.format != 3 && info.format != 0xFFFE) {
        error = "unsupported encoding " + std::to_string(info.format) + " (only PCM and floating point are read)";
        return std::nullopt;
    }
    if (info.channels == 0 || info.sampleRate == 0 || info.bitsPerSample == 0) {
        error = "the fmt chunk gives " + std::to_string(info.channels) + " channels, " + std::to_string(info.sampleRate) +
                " frames per second and " + std::to_string(info.bitsPerSample) + " bits per sample; none may be 0";
        return std::nullopt;
    }
    // Bits are rounded up to whole bytes: 2 channels of 12 bits take 2 * 2 = 4 bytes. As neither
    // factor is 0 here, a matching blockAlign is a valid divisor below.
    const int expectedAlign = info.channels * ((info.bitsPerSample + 7) / 8);
    if (info.blockAlign != expectedAlign) {
        error = "the fmt chunk gives " + std::to_string(info.blockAlign) + " bytes per frame; " +
                std::to_string(info.channels) + " channels of " + std::to_string(info.bitsPerSample) + " bits take " +
                std::to_string(expectedAlign);
        return std::nullopt;
    }
    // The integer division drops an incomplete last frame. 176400 bytes at 4 per frame are 44100
    // frames, which last 1 second at 44100 per second.
    const std::uint64_t frames = info.dataBytes / static_cast<std::uint64_t>(info.blockAlign);
    info.seconds = static_cast<double>(frames) / info.sampleRate;
    return info;
}

}  // namespace

// Measures the stream by seeking to its end, so it must be seekable. The kMaxWavBytes limit
// applies only to the path overload.
std::optional<WavInfo> ReadWavInfo(std::istream& in, std::string& error) {
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0, std::ios::beg);
    if (!in || fileSize < 0) {
        error = "cannot read the file";
        return std::nullopt;
    }
    auto read = [&in](std::uint64_t at, unsigned char* out, std::size_t n) {
        // A short read leaves fail bits set, and seekg would then do nothing.
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        return ReadExactly(in, out, n);
    };
    return ParseWav(static_cast<std::uint64_t>(fileSize), read, error);
}

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string& error) {
    // Opened first and then checked: what is checked is what is read.
    FileRead result = FileRead::Failed;
    const RegularFile opened = RegularFile::Open(file, kMaxWavBytes, result, error);
    if (result == FileRead::Missing) error = "no such file";
    if (result != FileRead::Read) return std::nullopt;
    auto read = [&opened](std::uint64_t at, unsigned char* out, std::size_t n) { return opened.ReadAt(at, out, n); };
    return ParseWav(opened.size(), read, error);
}

}  // namespace engine
