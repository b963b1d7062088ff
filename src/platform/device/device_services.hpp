#pragma once

namespace engine {

class Engine;

// Adds the device modules an engine lacks: ScreenOrientation, Device, Application and
// Reachability. Add the Screen first, so that the orientation starts from its shape.
void AddDeviceServices(Engine& engine);

}  // namespace engine
