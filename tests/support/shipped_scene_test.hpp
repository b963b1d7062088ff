#pragma once

// A shipped scene loaded from the content folder on the standard module stack, as a run
// loads it: the base of the tests that look at what a scene file holds and does.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/stack/module_stack.hpp"

namespace sprout_test {

class ShippedSceneTest : public ::testing::Test {
protected:
    struct Setup {
        const char* scene;
        float frame = 0.02f;  // seconds a frame
        std::uint32_t seed = 0;
        int width = 0, height = 0;  // the screen; 0: the stack's own
    };

    explicit ShippedSceneTest(Setup setup) : setup_(setup), engine(setup.seed) {
        engine::RegisterQueuedTypes();
        engine.log().Capture();
        engine::ModuleStackOptions stack;
        stack.content = SPROUT_CONTENT_DIR;
        if (setup.width > 0) {
            stack.screenWidth = setup.width;
            stack.screenHeight = setup.height;
        }
        engine::AddStandardModules(engine, stack);
        engine.SetSceneSource(std::make_unique<engine::SceneFileSource>(SPROUT_CONTENT_DIR, engine.log()));
    }
    ~ShippedSceneTest() override { engine.Shutdown(); }

    void SetUp() override {
        ASSERT_TRUE(engine.LoadNow(setup_.scene)) << LogText();
        Frames(2);
    }

    std::string LogText() {
        std::string all;
        for (const auto& l : engine.log().Lines()) all += l + "\n";
        return all;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(setup_.frame);
    }
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* o = engine.scene().FindByPath(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }

    const Setup setup_;
    engine::Engine engine;
};

}  // namespace sprout_test
