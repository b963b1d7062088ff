/*
 * Interpolates keyframes and converts animation clips to and from JSON. Reading descends from clip
 * to track to key, filling local objects that are moved out only once they pass, while a failure
 * travels back up with each level putting its own step in front of the error path. The clip's
 * length has to be read before its tracks and time, which are checked against it. Writing includes
 * the playback state, and the reader accepts it back.
 */
#include "platform/media/animation_clip.hpp"

#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/media/media_codecs.hpp"

namespace engine {

Vec3 SampleKeys(std::span<const AnimationKey> keys, float t) {
    if (keys.empty()) return Vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const AnimationKey& a = keys[i - 1];
        const AnimationKey& b = keys[i];
        // The first key at or after t closes the segment; the tests before it have already put t
        // past a. With keys at 0, 2 and 4 and t = 3, the key at 2 is skipped, and the pair 2 and 4
        // gives (3 - 2) / 2 = 0.5, halfway between their values.
        if (t > b.time) continue;
        const float span = b.time - a.time;
        return span > 0 ? Lerp(a.value, b.value, (t - a.time) / span) : b.value;
    }
    return keys.back().value;
}

namespace codec {

namespace {

// Needs v to be an object, which callers check first, because iterators over other JSON values
// have no key. It sets the error path afresh rather than extending it, so callers add their own
// steps through Fail. A misspelt "tme" in a key reports "unknown key 'tme' (a key has time,
// value)".
bool OnlyKeys(const Json& v, std::initializer_list<const char*> allowed, const char* what, FieldError& e) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (known) continue;
        std::string list;
        for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
        e.where = "/" + it.key();
        e.message = "unknown key '" + it.key() + "' (" + what + " has " + list + ")";
        return false;
    }
    return true;
}

// Builds the path from the inside out: a bad time in the third position key of the first track
// grows from "/2/time" to "/position/2/time" to "/tracks/0/position/2/time". An empty message
// keeps the one the inner reader set. The result is false so that callers can return it directly.
bool Fail(FieldError& e, std::string where, std::string message) {
    e.where = std::move(where) + e.where;
    if (!message.empty()) e.message = std::move(message);
    return false;
}

bool ReadKeys(const Json& v, float length, std::vector<AnimationKey>& out, FieldError& e) {
    if (!v.is_array() || v.empty()) {
        e.message = "expected a non-empty array of keys {\"time\": seconds, \"value\": [x, y, z]}, got " + DescribeJson(v);
        return false;
    }
    // On failure the list keeps the keys read so far; ReadTrack passes lists of a local track, so
    // a partial one goes no further.
    out.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& k = v[i];
        const std::string at = "/" + std::to_string(i);
        if (!k.is_object()) return Fail(e, at, "expected a key {\"time\": seconds, \"value\": [x, y, z]}, got " + DescribeJson(k));
        if (!OnlyKeys(k, {"time", "value"}, "a key", e)) return Fail(e, at, "");
        if (!k.contains("time") || !k.contains("value")) return Fail(e, at, "a key needs a time and a value");
        AnimationKey key;
        if (!ReadFloat(k["time"], key.time, e)) return Fail(e, at + "/time", "");
        // The three numbers are written through a pointer to x, which relies on Vec3 storing x, y
        // and z side by side.
        if (!ReadFloats(k["value"], &key.value.x, 3, 3, e)) return Fail(e, at + "/value", "");
        if (key.time < 0 || key.time > length)
            return Fail(e, at + "/time", "the key's time " + k["time"].dump() + " is outside the clip (0 to its length)");
        // Equal times are refused too, so neighbouring keys are a positive span apart when
        // SampleKeys divides by it.
        if (!out.empty() && key.time <= out.back().time)
            return Fail(e, at + "/time", "keys must be in ascending time; this one is not after the one before");
        out.push_back(key);
    }
    return true;
}

bool ReadTrack(const Json& v, float length, AnimationTrack& out, FieldError& e) {
    if (!v.is_object()) {
        e.message = "expected a track {\"path\", \"position\", \"rotation\", \"scale\"}, got " + DescribeJson(v);
        return false;
    }
    if (!OnlyKeys(v, {"path", "position", "rotation", "scale"}, "a track", e)) return false;
    AnimationTrack t;
    if (v.contains("path") && !ReadString(v["path"], t.path, e)) return Fail(e, "/path", "");
    bool any = false;
    // A property that is absent keeps its empty list. One that is present has at least one key,
    // because ReadKeys refuses an empty array.
    for (auto [key, keys] : {std::pair{"position", &t.position}, {"rotation", &t.rotation}, {"scale", &t.scale}}) {
        if (!v.contains(key)) continue;
        if (!ReadKeys(v[key], length, *keys, e)) return Fail(e, std::string("/") + key, "");
        any = true;
    }
    if (!any) {
        e.message = "a track needs keys for at least one of position, rotation and scale";
        return false;
    }
    out = std::move(t);
    return true;
}

}  // namespace

bool Codec<AnimationClip>::Read(const Json& v, AnimationClip& out, FieldReadContext&, FieldError& e) {
    if (!v.is_object()) {
        e.message = "expected " + name() + ", got " + DescribeJson(v);
        return false;
    }
    if (!OnlyKeys(v, {"name", "parameter", "when", "above", "length", "loop", "release", "tracks", "time", "playing"},
                  "an animation clip", e))
        return false;
    AnimationClip clip;
    // Checked before the reads below because indexing a const Json with a missing key is not
    // allowed: it cannot insert a null as the non-const form does.
    for (const char* required : {"name", "parameter", "length", "tracks"})
        if (!v.contains(required)) {
            e.message = std::string("an animation clip needs a ") + required;
            return false;
        }
    if (!ReadString(v["name"], clip.name, e)) return Fail(e, "/name", "");
    if (clip.name.empty()) return Fail(e, "/name", "the clip's name is empty");
    if (!ReadString(v["parameter"], clip.parameter, e)) return Fail(e, "/parameter", "");
    if (clip.parameter.empty()) return Fail(e, "/parameter", "clip '" + clip.name + "' names no parameter");
    if (v.contains("when") && !ReadBool(v["when"], clip.when, e)) return Fail(e, "/when", "");
    if (v.contains("above") && !ReadFloat(v["above"], clip.above, e)) return Fail(e, "/above", "");
    if (!ReadFloat(v["length"], clip.length, e)) return Fail(e, "/length", "");
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (!(clip.length > 0)) return Fail(e, "/length", "clip '" + clip.name + "' needs a length above 0 seconds");
    if (v.contains("loop") && !ReadBool(v["loop"], clip.loop, e)) return Fail(e, "/loop", "");
    if (v.contains("release")) {
        int release = 0;
        if (!ReadEnum(v["release"], release, EnumNames(ClipRelease{}), e)) return Fail(e, "/release", "");
        clip.release = static_cast<ClipRelease>(release);
    }
    const Json& tracks = v["tracks"];
    if (!tracks.is_array()) return Fail(e, "/tracks", "expected an array of tracks, got " + DescribeJson(tracks));
    // Sized up front so that tracks are read in place; an empty array is accepted and gives a clip
    // without tracks.
    clip.tracks.resize(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (!ReadTrack(tracks[i], clip.length, clip.tracks[i], e)) return Fail(e, "/tracks/" + std::to_string(i), "");
    if (v.contains("time")) {
        if (!ReadFloat(v["time"], clip.time, e)) return Fail(e, "/time", "");
        if (clip.time < 0 || clip.time > clip.length) return Fail(e, "/time", "the clip's time is outside 0 to its length");
    }
    if (v.contains("playing") && !ReadBool(v["playing"], clip.playing, e)) return Fail(e, "/playing", "");
    // Assigned only here, so a clip that fails part way leaves the caller's value as it was.
    out = std::move(clip);
    return true;
}

static Json ClipJson(const AnimationClip& v) {
    auto keys = [](const std::vector<AnimationKey>& list) {
        Json a = Json::array();
        for (const AnimationKey& k : list)
            a.push_back(Json{{"time", k.time}, {"value", Json::array({k.value.x, k.value.y, k.value.z})}});
        return a;
    };
    Json tracks = Json::array();
    for (const AnimationTrack& t : v.tracks) {
        Json j;
        j["path"] = t.path;
        // Empty lists are left out rather than written as [], which ReadKeys would refuse when the
        // clip is read back.
        if (!t.position.empty()) j["position"] = keys(t.position);
        if (!t.rotation.empty()) j["rotation"] = keys(t.rotation);
        if (!t.scale.empty()) j["scale"] = keys(t.scale);
        tracks.push_back(std::move(j));
    }
    Json j;
    j["name"] = v.name;
    j["parameter"] = v.parameter;
    j["when"] = v.when;
    j["above"] = v.above;
    j["length"] = v.length;
    j["loop"] = v.loop;
    // The enumerator's value is the index, so the names must stay in the order of the enum: Rewind
    // is 2 and gives "rewind".
    j["release"] = EnumNames(ClipRelease{})[static_cast<std::size_t>(v.release)];
    j["tracks"] = std::move(tracks);
    j["time"] = v.time;
    j["playing"] = v.playing;
    return j;
}

void Codec<AnimationClip>::Write(const AnimationClip& v, FieldWriteContext&, Json& out) { out = ClipJson(v); }

}  // namespace codec

}  // namespace engine
