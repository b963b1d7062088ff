#pragma once

#include "platform/core/component.hpp"
#include "shell/screen_manager.hpp"

namespace game {

// The loader: as soon as it is created it loads "Viz" followed by the stored "viz".
class Timer : public engine::Component {
public:
    engine::Ref<ScreenManager> script;
    bool skip = false;

    static void Describe(engine::TypeBuilder<Timer>& type);

    void OnCreate() override;
};

}  // namespace game
