/*
 * Finds the module through the engine and treats a null lookup as not augmented.
 */
#include "platform/ar/ar_mode.hpp"

#include "platform/core/engine.hpp"

namespace engine {

ARMode* ARMode::Of(Engine& engine) { return engine.module<ARMode>(); }

bool ARMode::Augmented(Engine& engine) {
    const ARMode* mode = Of(engine);
    return mode && mode->augmented();
}

}  // namespace engine
