#pragma once

#include <array>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/media/animation_clip.hpp"
#include "platform/scenefile/enum_names.hpp"

namespace engine {

enum class AnimatorParameterType { Bool, Trigger, Int, Float };

inline EnumNameList EnumNames(AnimatorParameterType) {
    static constexpr std::array<const char*, 4> names{"bool", "trigger", "int", "float"};
    return names;
}

// One parameter of an animation controller, declared in data:
//   {"name": "Speed", "type": "float", "default": 0}
// "default" is optional (false or 0). A state dump also shows "value", the current
// value, which a scene may set too.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    bool defaultBool = false;  // bool and trigger
    int defaultInt = 0;
    float defaultFloat = 0;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    float velocity = 0;        // carried between damped SetFloat calls

    void Reset() {
        boolValue = defaultBool;
        intValue = defaultInt;
        floatValue = defaultFloat;
        velocity = 0;
    }
};

// An animation controller: typed parameters, a current state, and clips of keyframed
// local transforms that its bool and trigger parameters drive. After every frame's
// work (OnLateFrame) each clip moves by the frame's scaled time and poses the objects
// its tracks name: in the window and in dumps alike.
//
// Asking for a parameter that is not declared, or using one as another type, logs one
// error naming the object and the parameter (once per parameter name for each
// animator, so a call made every frame does not flood the log) and changes nothing;
// getters then give false or 0. A trigger stays set until ResetTrigger.
class Animator : public Component {
public:
    std::vector<AnimatorParameter> parameters;
    // The states Play may enter. A name matches a state written with or without its
    // layer: "Base Layer.Start" and "Start" are the same state.
    std::vector<std::string> states;
    std::vector<AnimationClip> clips;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);  // triggers read as bools too
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    // Moves the parameter toward `value` by critically damped smoothing that gets there
    // in about `dampTime` seconds, one step of `deltaTime`.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Enters a declared state; an unknown state logs an error and the state stays.
    void Play(const std::string& stateName);
    const std::string& currentState() const { return state_; }

    // Every parameter back to its default.
    void ResetParameters();

    // The clip of that name, or null.
    const AnimationClip* FindClip(std::string_view name) const;

    static void Describe(TypeBuilder<Animator>& type);

    void OnCreate() override;
    void OnLateFrame() override;

private:
    AnimatorParameter* Find(std::string_view name, AnimatorParameterType type, bool triggerAsBool = false);
    void Report(std::string_view name, const std::string& problem);
    void ResolveClips();
    bool Advance(AnimationClip& clip, float dt);
    void Pose(const AnimationClip& clip, const std::vector<Ref<GameObject>>& targets) const;

    std::vector<std::vector<Ref<GameObject>>> clipTargets_;  // per clip, per track; empty when not found

    std::string state_;  // empty until the first state is entered
    std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
