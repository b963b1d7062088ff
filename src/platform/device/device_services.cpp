/*
 * Fills in whichever device modules the engine does not have yet: each type is looked up before it
 * is added, so a module installed earlier keeps its state and a repeated call changes nothing.
 */
#include "platform/device/device_services.hpp"

#include "platform/core/engine.hpp"
#include "platform/device/application.hpp"
#include "platform/device/device.hpp"
#include "platform/device/reachability.hpp"
#include "platform/device/screen_orientation.hpp"

namespace engine {

void AddDeviceServices(Engine& engine) {
    if (!engine.module<ScreenOrientation>()) engine.AddModule(std::make_unique<ScreenOrientation>(engine));
    if (!engine.module<Device>()) engine.AddModule(std::make_unique<Device>(engine));
    if (!engine.module<Application>()) engine.AddModule(std::make_unique<Application>(engine));
    if (!engine.module<Reachability>()) engine.AddModule(std::make_unique<Reachability>());
}

}  // namespace engine
