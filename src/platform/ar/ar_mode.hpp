#pragma once

#include "platform/core/engine_module.hpp"

namespace engine {

class Engine;

// Whether this run is an augmented-reality run (`sprout --ar`): the device places
// models on a surface it finds instead of letting the player walk around them. A run
// without this module is not.
class ARMode : public EngineModule {
public:
    explicit ARMode(bool augmented) : augmented_(augmented) {}

    static ARMode* Of(Engine& engine);
    // True when the engine has the module and it says so.
    static bool Augmented(Engine& engine);

    bool augmented() const { return augmented_; }

private:
    bool augmented_;
};

}  // namespace engine
