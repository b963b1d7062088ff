#pragma once

#include <vector>

#include "platform/core/component.hpp"
#include "platform/scenefile/action_list.hpp"

namespace engine {

// Sets a scene up for the run's mode in its creation step: in an augmented-reality run
// (ARMode) it shows `augmentedObjects`, hides `phoneObjects` and runs `onAugmented`;
// in any other run the reverse, then `onPhone`. Put it on the scene's first object, so
// that objects it shows get their creation steps before later objects look for them.
class ARSession : public Component {
public:
    std::vector<Ref<GameObject>> augmentedObjects;
    std::vector<Ref<GameObject>> phoneObjects;
    ActionList onAugmented;
    ActionList onPhone;

    bool augmented() const { return augmented_; }

    static void Describe(TypeBuilder<ARSession>& type);

    void OnCreate() override;

private:
    bool augmented_ = false;
};

}  // namespace engine
