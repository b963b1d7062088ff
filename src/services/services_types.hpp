#pragma once

namespace game {

// Registers the services' scene components (ConnectivityMonitor) for scene files,
// clones and state dumps. Calls after the first change nothing.
void RegisterServicesTypes();

}  // namespace game
