/*
 * Runs an animation controller: it stores typed parameters by name, keeps a current state as a
 * plain name, and moves keyframed clips that the parameters switch on and off. Callers set
 * parameters through Find, which checks name and type. OnLateFrame then lets Advance read them to
 * move each clip's time, and Pose writes the sampled keys to the objects that ResolveClips looked
 * up. States and clips are independent: Play changes state_ and starts no clip. The codec at the
 * end reads and writes one parameter as JSON.
 */
#include "platform/media/animator.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/media/media_codecs.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(Animator, Component, "Animator");

// "state" is a plain field, so a value written through it skips the check in Play; OnCreate
// matches it against the declared states.
void Animator::Describe(TypeBuilder<Animator>& type) {
    type.Field("parameters", &Animator::parameters)
        .Field("states", &Animator::states)
        .Field("state", &Animator::state_)
        .Field("clips", &Animator::clips)
        .Op("Play", &Animator::Play)
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger)
        .Op("ResetParameters", &Animator::ResetParameters);
}

namespace {

// The enum value is the index, so the name list must keep the order of the enum: Int is 2 and
// gives "int".
const char* TypeName(AnimatorParameterType t) { return EnumNames(t)[static_cast<std::size_t>(t)]; }

// Keeps what follows the last dot; a name without a dot comes back whole. The result is a view
// into the argument and must not outlive it.
std::string_view ShortName(std::string_view state) {
    const auto dot = state.rfind('.');
    return dot == std::string_view::npos ? state : state.substr(dot + 1);
}

// "Base Layer.Start" matches "Start" and itself, but not "Other Layer.Start".
bool SameState(std::string_view declared, std::string_view asked) {
    if (declared == asked) return true;
    const bool declaredFull = declared.find('.') != std::string_view::npos;
    const bool askedFull = asked.find('.') != std::string_view::npos;
    // Two full names, or two short ones, had to be equal above. Only a mixed pair goes on, so
    // "B.Start" does not match "A.B.Start", while "Start" does.
    if (declaredFull == askedFull) return false;
    return declaredFull ? ShortName(declared) == asked : ShortName(asked) == declared;
}

}  // namespace

void Animator::Report(std::string_view name, const std::string& problem) {
    // The name alone is the key, so after a "no parameter" error a later wrong-type error for the
    // same name stays silent.
    if (!reported_.emplace(name).second) return;
    engine().log().Error("Animator on '" + gameObject().path() + "': " + problem);
}

// The result points into the parameters vector, so use it at once: adding or removing parameters
// can leave it dangling. Null means the problem went to Report, and callers then do nothing or
// return a zero value.
AnimatorParameter* Animator::Find(std::string_view name, AnimatorParameterType type, bool triggerAsBool) {
    for (AnimatorParameter& p : parameters) {
        if (p.name != name) continue;
        // Only GetBool asks for triggers to pass as bools. SetBool on a trigger is therefore
        // reported and changes nothing.
        const bool fits = p.type == type || (triggerAsBool && type == AnimatorParameterType::Bool &&
                                             p.type == AnimatorParameterType::Trigger);
        if (fits) return &p;
        // The search ends at the first parameter with this name even when its type is wrong, so a
        // later duplicate is never reached.
        Report(name, "parameter '" + std::string(name) + "' is " + (p.type == AnimatorParameterType::Int ? "an " : "a ") +
                         TypeName(p.type) + ", not " + (type == AnimatorParameterType::Int ? "an " : "a ") +
                         TypeName(type));
        return nullptr;
    }
    Report(name, "no parameter '" + std::string(name) + "'");
    return nullptr;
}

bool Animator::HasParameter(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return true;
    return false;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* p = Find(name, AnimatorParameterType::Bool)) p->boolValue = value;
}

bool Animator::GetBool(std::string_view name) {
    auto* p = Find(name, AnimatorParameterType::Bool, true);
    return p && p->boolValue;
}

void Animator::SetTrigger(const std::string& name) {
    // Only raises the flag. Advance lowers it again when it starts a clip driven by this trigger.
    if (auto* p = Find(name, AnimatorParameterType::Trigger)) p->boolValue = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (auto* p = Find(name, AnimatorParameterType::Trigger)) p->boolValue = false;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (auto* p = Find(name, AnimatorParameterType::Int)) p->intValue = value;
}

int Animator::GetInteger(std::string_view name) {
    auto* p = Find(name, AnimatorParameterType::Int);
    return p ? p->intValue : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (auto* p = Find(name, AnimatorParameterType::Float)) {
        p->floatValue = value;
        // Drops the speed left by damped calls, so the next damped call starts from rest at the
        // new value.
        p->velocity = 0;
    }
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    if (auto* p = Find(name, AnimatorParameterType::Float))
        p->floatValue = SmoothDamp(p->floatValue, value, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(std::string_view name) {
    auto* p = Find(name, AnimatorParameterType::Float);
    return p ? p->floatValue : 0.0f;
}

void Animator::Play(const std::string& stateName) {
    for (const std::string& s : states) {
        if (SameState(s, stateName)) {
            // Stores the declared spelling: Play("Start") can leave "Base Layer.Start" in state_.
            // If two layers declare a "Start", the first in the list wins.
            state_ = s;
            return;
        }
    }
    engine().log().Error("Animator on '" + gameObject().path() + "': no state '" + stateName + "'; it stays in '" +
                         state_ + "'");
}

void Animator::ResetParameters() {
    for (AnimatorParameter& p : parameters) p.Reset();
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

void Animator::ResolveClips() {
    // One entry per clip, because OnLateFrame uses the same index for both lists and takes equal
    // sizes to mean the targets are resolved. It also empties the old entries, so a second call
    // does not append to them.
    clipTargets_.assign(clips.size(), {});
    const std::string who = "Animator on '" + gameObject().path() + "': clip '";
    for (std::size_t i = 0; i < clips.size(); ++i) {
        AnimationClip& clip = clips[i];
        const AnimatorParameter* p = nullptr;
        for (const AnimatorParameter& candidate : parameters)
            if (candidate.name == clip.parameter) {
                p = &candidate;
                break;
            }
        if (!p)
            engine().log().Error(who + clip.name + "' is driven by '" + clip.parameter +
                                 "', which is not one of its parameters; the clip never plays");
        else if (p->type == AnimatorParameterType::Trigger && clip.loop)
            engine().log().Error(who + clip.name + "' loops but is driven by the trigger '" + clip.parameter +
                                 "', which plays a clip once; it plays once");
        for (const AnimationTrack& track : clip.tracks) {
            Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
            if (!t)
                engine().log().Error(who + clip.name + "' animates '" + track.path + "', which is not below '" +
                                     gameObject().path() + "'; that track is left out");
            // A missing object still gets an empty entry, which keeps target k paired with track
            // k; Pose skips it.
            clipTargets_[i].push_back(t ? t->gameObject().ref() : Ref<GameObject>());
        }
    }
}

// Moves the clip by dt; true when its pose changed.
bool Animator::Advance(AnimationClip& clip, float dt) {
    AnimatorParameter* p = nullptr;
    for (AnimatorParameter& candidate : parameters)
        if (candidate.name == clip.parameter) {
            p = &candidate;
            break;
        }
    if (!p) return false;
    const float before = clip.time;
    if (p->type == AnimatorParameterType::Trigger) {
        // A trigger restarts its clip from 0 even in the middle of a run. Clearing the flag makes
        // one SetTrigger give one run; left set, it would restart the clip every frame.
        if (p->boolValue) {
            p->boolValue = false;  // consumed
            clip.time = 0;
            clip.playing = true;
        } else if (!clip.playing) {
            return false;
        }
        // With length 0.5 and steps of 0.2 the time goes 0.2, 0.4, 0.5. The last step clears
        // playing but still returns true, so the end pose is written.
        clip.time = std::min(clip.time + dt, clip.length);
        if (clip.time >= clip.length) clip.playing = false;
        return true;
    }
    // A bool clip runs while the parameter equals `when`, so it can also run on false. Numbers
    // must be strictly greater: with `above` 2, an int of 2 is off and 3 is on.
    const bool on = p->type == AnimatorParameterType::Bool  ? p->boolValue == clip.when
                    : p->type == AnimatorParameterType::Int ? static_cast<float>(p->intValue) > clip.above
                                                            : p->floatValue > clip.above;
    if (on) {
        if (clip.loop) {
            clip.playing = true;
            // The remainder carries over the overshoot: at 1.9 of a 2 second clip, a step of 0.3
            // lands on 0.2, not 0.
            clip.time = std::fmod(clip.time + dt, clip.length);
        } else {
            clip.time = std::min(clip.time + dt, clip.length);
            clip.playing = clip.time < clip.length;
        }
        // A clip that has reached its end no longer changes, so Pose stops writing to its objects.
        // A loop reports a change even when the time comes out the same, as after a step of
        // exactly one length.
        return clip.time != before || clip.loop;
    }
    // At 0 there is nothing to reverse or rewind. This also keeps a clip that has never run from
    // posing its objects.
    if (clip.time <= 0) {
        clip.playing = false;
        return false;
    }
    // Reverse walks back to 0 over several frames, and the step that reaches 0 is still posed.
    // Hold keeps the time, so switching on again continues from there. Rewind jumps to 0 and
    // reports one change; the next frame takes the early return above.
    switch (clip.release) {
        case ClipRelease::Reverse:
            clip.time = std::max(clip.time - dt, 0.0f);
            clip.playing = clip.time > 0;
            return clip.time != before;
        case ClipRelease::Hold: clip.playing = false; return false;
        case ClipRelease::Rewind:
            clip.time = 0;
            clip.playing = false;
            return true;
    }
    return false;
}

void Animator::Pose(const AnimationClip& clip, const std::vector<Ref<GameObject>>& targets) const {
    // The second bound matters when a clip has gained tracks since ResolveClips ran, as its target
    // list is then shorter.
    for (std::size_t k = 0; k < clip.tracks.size() && k < targets.size(); ++k) {
        GameObject* o = targets[k].get();
        if (!o) continue;
        const AnimationTrack& track = clip.tracks[k];
        Transform& t = o->transform();
        // A channel without keys leaves that part of the transform alone, so a clip that only
        // rotates does not move its object.
        if (!track.position.empty()) t.SetLocalPosition(SampleKeys(track.position, clip.time));
        if (!track.rotation.empty()) t.SetLocalRotation(Euler(SampleKeys(track.rotation, clip.time)));
        if (!track.scale.empty()) t.SetLocalScale(SampleKeys(track.scale, clip.time));
    }
}

void Animator::OnLateFrame() {
    if (clips.empty()) return;
    // Looks the targets up again when the number of clips has changed since the last lookup;
    // otherwise Pose would get the wrong list.
    if (clipTargets_.size() != clips.size()) ResolveClips();
    const float dt = engine().time().deltaTime();
    // Clips are applied in list order, so when two of them pose the same channel of one object,
    // the later one wins.
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (Advance(clips[i], dt)) Pose(clips[i], clipTargets_[i]);
}

void Animator::OnCreate() {
    ResolveClips();
    // Each parameter is compared with those before it, and the break allows one error for each
    // repeat: three named "Speed" log two errors.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (parameters[i].name == parameters[j].name) {
                engine().log().Error("Animator on '" + gameObject().path() + "': parameter '" + parameters[i].name +
                                     "' is declared twice; the first one is used");
                break;
            }
    // Without a starting state the first declared one is entered; with no states declared, state_
    // stays empty.
    if (state_.empty()) {
        if (!states.empty()) state_ = states.front();
        return;
    }
    for (const std::string& s : states)
        if (SameState(s, state_)) {
            // Replaces a short starting name with its declared spelling, as Play does.
            state_ = s;
            return;
        }
    engine().log().Error("Animator on '" + gameObject().path() + "': starting state '" + state_ +
                         "' is not one of its states");
    state_ = states.empty() ? std::string() : states.front();
}

namespace codec {

// Fills a local parameter and moves it to `out` only at the end, so a failed read leaves `out` as
// it was.
bool Codec<AnimatorParameter>::Read(const Json& v, AnimatorParameter& out, FieldReadContext&, FieldError& e) {
    if (!v.is_object()) {
        e.message = "expected " + name() + ", got " + DescribeJson(v);
        return false;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        // Refusing unknown keys turns a misspelled "default" into an error instead of a silent 0.
        if (it.key() != "name" && it.key() != "type" && it.key() != "default" && it.key() != "value") {
            e.where = "/" + it.key();
            e.message = "unknown key '" + it.key() + "' (an animator parameter has name, type and default)";
            return false;
        }
    }
    AnimatorParameter p;
    // Returns false so that it can follow || after a failed read: it records the key and passes
    // the failure on in one expression.
    auto at = [&](const char* key) {
        e.where = std::string("/") + key;
        return false;
    };
    if (!v.contains("name")) {
        e.message = "an animator parameter needs a name";
        return false;
    }
    if (!ReadString(v["name"], p.name, e)) return at("name");
    if (p.name.empty()) {
        e.message = "the parameter name is empty";
        return at("name");
    }
    if (!v.contains("type")) {
        e.message = "parameter '" + p.name + "' needs a type: \"bool\", \"trigger\", \"int\" or \"float\"";
        return false;
    }
    int type = 0;
    if (!ReadEnum(v["type"], type, EnumNames(AnimatorParameterType{}), e)) return at("type");
    p.type = static_cast<AnimatorParameterType>(type);

    // An absent key counts as success and leaves the value alone. Otherwise only the variable that
    // fits p.type is written, so the type must be read first.
    auto readValue = [&](const char* key, bool& b, int& i, float& f) {
        if (!v.contains(key)) return true;
        const Json& value = v[key];
        switch (p.type) {
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger: return ReadBool(value, b, e) || at(key);
            case AnimatorParameterType::Int: return ReadInt(value, i, e) || at(key);
            case AnimatorParameterType::Float: return ReadFloat(value, f, e) || at(key);
        }
        return true;
    };
    if (!readValue("default", p.defaultBool, p.defaultInt, p.defaultFloat)) return false;
    // Must stand between the two reads, since it copies the default into the current value. With
    // default 3 and no "value" the parameter starts at 3; with "value" 5 it starts at 5 and a
    // later Reset gives 3.
    p.Reset();
    if (!readValue("value", p.boolValue, p.intValue, p.floatValue)) return false;
    out = std::move(p);
    return true;
}

// Writes just the pair that belongs to the type. The velocity is not written, so a parameter read
// back starts its damping from rest.
static Json ParameterJson(const AnimatorParameter& v) {
    Json j;
    j["name"] = v.name;
    j["type"] = TypeName(v.type);
    switch (v.type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            j["default"] = v.defaultBool;
            j["value"] = v.boolValue;
            break;
        case AnimatorParameterType::Int:
            j["default"] = v.defaultInt;
            j["value"] = v.intValue;
            break;
        case AnimatorParameterType::Float:
            j["default"] = v.defaultFloat;
            j["value"] = v.floatValue;
            break;
    }
    return j;
}

void Codec<AnimatorParameter>::Write(const AnimatorParameter& v, FieldWriteContext&, Json& out) { out = ParameterJson(v); }

}  // namespace codec

}  // namespace engine
