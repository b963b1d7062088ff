#pragma once

#include "platform/core/component.hpp"

namespace game {

// The adventure's sound switch: mutes every audio source of the scene while the stored
// "volume" is below one half.
class TPPScreenMan : public engine::Component {
public:
    // Applies "volume" to every source there is now, inactive ones included.
    void UpdateSound();

    static void Describe(engine::TypeBuilder<TPPScreenMan>& type);

    void OnStart() override;
};

}  // namespace game
