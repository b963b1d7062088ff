#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/scenefile/action_arg.hpp"

namespace engine {

class GameObject;
class TypeInfo;
struct OperationInfo;
struct CloneMap;

// One bound call: an operation of a component on the target object, or of the object
// itself (SetActive) when `component` is null.
struct Action {
    Ref<GameObject> target;
    const TypeInfo* component = nullptr;
    const OperationInfo* operation = nullptr;  // null for object operations
    std::string objectOperation;               // "SetActive"
    ActionArg arg;
    bool hasArg = false;
};

// Actions bound in the scene to an event, run in their order. Scene files fill it
// through the type registry (`TypeBuilder::Actions`); dumps write it there too.
class ActionList {
public:
    // How deep lists may run inside each other before the next one is refused with an error.
    static constexpr int kMaxDepth = 32;

    std::vector<Action> actions;

    // `value` feeds operations that take one float when the action has no argument of
    // its own (a slider's onValueChanged).
    void Invoke(std::optional<float> value = std::nullopt) const;
    bool empty() const { return actions.empty(); }

    void CopyFrom(const ActionList& from, const CloneMap& map);

    // Object operations an action may call without a component.
    static bool IsObjectOperation(std::string_view name, ArgKind& arg);
};

}  // namespace engine
