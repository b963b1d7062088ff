// Vibrations reach a game controller as a short rumble; a virtual controller of SDL's
// stands in for a real one.

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/core/engine.hpp"
#include "platform/desktop/desktop_rumble.hpp"
#include "platform/device/device.hpp"
#include "platform/device/device_services.hpp"

namespace app {
namespace {

struct Rumble {
    Uint16 low, high;
};
// Global because the callback is a plain function and ignores its user pointer. SetUp empties it,
// so no test sees the rumbles of an earlier one.
std::vector<Rumble> gRumbles;

// Stands in for the motor: it stores both strengths, and returning 0 tells SDL that the rumble
// succeeded.
int RecordRumble(void*, Uint16 low, Uint16 high) {
    gRumbles.push_back({low, high});
    return 0;
}

class RumbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gRumbles.clear();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        engine::AddDeviceServices(engine);
        rumble = &engine.AddModule(std::make_unique<engine::DesktopRumble>());
    }
    void TearDown() override {
        // The engine shuts down first, while the controller and SDL's subsystem are still there
        // for its modules. Only then is the controller detached, if the test attached one.
        engine.Shutdown();
        if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void AttachController() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        // SDL calls this when something rumbles the virtual controller, which is how a test sees
        // the strengths that arrive.
        desc.Rumble = RecordRumble;
        virtualIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(virtualIndex, 0) << SDL_GetError();
    }
    void Vibrate(int times) {
        for (int i = 0; i < times; ++i) engine::Device::Of(engine)->Vibrate();
    }

    engine::Engine engine;
    engine::DesktopRumble* rumble = nullptr;
    // Stays -1 until a controller is attached, so TearDown knows whether to detach one.
    int virtualIndex = -1;
};

TEST_F(RumbleTest, EachFrameWithAVibrationRumblesTheControllerOnce) {
    AttachController();
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(gRumbles.empty()) << "nothing vibrated yet";
    Vibrate(1);
    engine.Frame(1.0f / 60);
    ASSERT_EQ(gRumbles.size(), 1u);
    // The cast drops the fraction, so a strength of 0.5 would give 32767. Both motors are expected
    // to get the same value.
    const auto power = static_cast<Uint16>(engine::DesktopRumble::kStrength * 0xFFFF);
    EXPECT_EQ(gRumbles[0].low, power);
    EXPECT_EQ(gRumbles[0].high, power);
    Vibrate(2);  // twice in one frame: one rumble
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    // One rumble from the first vibration and one for the pair; the last frame, with nothing new,
    // adds none.
    EXPECT_EQ(rumble->rumbles(), 2);
}

// The device still counts the vibration, but the module's own count rises only when a controller
// has rumbled.
TEST_F(RumbleTest, WithoutAControllerAVibrationStaysACount) {
    Vibrate(1);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(rumble->rumbles(), 0);
    EXPECT_EQ(engine::Device::Of(engine)->vibrationCount(), 1);
}

}  // namespace
}  // namespace app
