/*
 * Looks the application up among the engine's modules, gives its URL opener the engine's log and
 * forwards quit requests.
 */
#include "platform/device/application.hpp"

#include "platform/core/engine.hpp"

namespace engine {

Application::Application(Engine& engine, std::string version)
    : engine_(&engine), version_(std::move(version)), opener_(engine.log()) {}

Application* Application::Of(Engine& engine) { return engine.module<Application>(); }

void Application::Quit() { engine_->Quit(); }

}  // namespace engine
