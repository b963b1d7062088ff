#include "shell/clock_text.hpp"

#include <cmath>

#include "platform/core/math.hpp"

namespace game {

namespace {

// 0 gives nothing (so a zero minutes part drops out), 1..9 a leading zero.
std::string Normalize(long long n) {
    if (n == 0) return {};
    if (n < 10) return "0" + std::to_string(n);
    return std::to_string(n);
}

}  // namespace

std::string ClockText(float time) {
    if (!(time >= 0) || !std::isfinite(time)) return {};
    long long minutes = static_cast<long long>(std::floor(time / 60.0f));
    long long seconds = static_cast<long long>(engine::RoundHalfEven(std::fmod(time, 60.0f)));
    // The last half second of a minute rounds up into the next one.
    if (seconds >= 60) {
        minutes += 1;
        seconds -= 60;
    }
    std::string minutePart = Normalize(minutes);
    std::string secondPart = seconds == 0 ? "00" : Normalize(seconds);
    std::string text = minutePart;
    if (!minutePart.empty()) text += "m ";
    return text + secondPart + "s";
}

}  // namespace game
