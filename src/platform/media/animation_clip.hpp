#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scenefile/enum_names.hpp"

namespace engine {

// One key of a track: at `time` seconds into the clip the property is `value`
// (a position, Euler angles in degrees, or a scale).
struct AnimationKey {
    float time = 0;
    Vec3 value{0.0f};
};

// The keys of one object under the animator, found by its path of names below the
// animator's object ("" is that object itself). A property without keys is left alone.
struct AnimationTrack {
    std::string path;
    std::vector<AnimationKey> position;
    std::vector<AnimationKey> rotation;
    std::vector<AnimationKey> scale;
};

// What a clip does when its parameter lets go: plays back to its start, stays where it
// is, or jumps to its start.
enum class ClipRelease { Reverse, Hold, Rewind };

inline EnumNameList EnumNames(ClipRelease) {
    static constexpr std::array<const char*, 3> names{"reverse", "hold", "rewind"};
    return names;
}

// A clip of keyframed local transforms, driven by one parameter of its animator:
// a bool parameter plays it while the parameter equals `when` (and releases it
// otherwise); an int or float parameter plays it while the value is above `above`, as
// a bool would; a trigger plays it once from the start each time it is set, and is
// consumed. `time` and `playing` are its state, shown in dumps.
struct AnimationClip {
    std::string name;
    std::string parameter;
    bool when = true;
    float above = 0;  // int and float parameters
    float length = 1;
    bool loop = false;
    ClipRelease release = ClipRelease::Reverse;
    std::vector<AnimationTrack> tracks;

    float time = 0;
    bool playing = false;
};

// The value of a list of keys at time t: linear between neighbouring keys, the first
// key's value before it and the last one's after it. Keys are ascending in time.
Vec3 SampleKeys(std::span<const AnimationKey> keys, float t);

}  // namespace engine
