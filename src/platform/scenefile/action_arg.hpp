#pragma once

#include <string>

#include "platform/core/ref.hpp"

namespace engine {

class GameObject;
class Component;

// The argument an action list passes to an operation.
enum class ArgKind { None, Bool, Int, Float, String, Object, Component };

struct ActionArg {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Ref<GameObject> object;
    Ref<Component> component;
};

}  // namespace engine
