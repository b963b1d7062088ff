#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/build_list.hpp"
#include "platform/core/change_watcher.hpp"
#include "platform/core/engine_module.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_source.hpp"
#include "platform/core/scheduler.hpp"
#include "platform/core/time.hpp"

namespace engine {

// One running game: the clocks, the generator, the log, the current scene and the
// services that take part in each frame.
class Engine {
public:
    explicit Engine(std::uint32_t seed = 0);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    Scene& scene() { return *scene_; }

    // Services.
    template <class T> T& AddModule(std::unique_ptr<T> module) {
        T& ref = *module;
        modules_.push_back(std::move(module));
        found_.clear();
        return ref;
    }
    // The first module that is a T, looked up once and then kept.
    template <class T> T* module() const {
        const std::size_t slot = ModuleSlot<T>();
        if (slot < found_.size() && found_[slot].known) return static_cast<T*>(found_[slot].module);
        T* t = nullptr;
        for (const auto& m : modules_)
            if ((t = dynamic_cast<T*>(m.get()))) break;
        if (slot >= found_.size()) found_.resize(slot + 1);
        found_[slot] = {true, t};
        return t;
    }
    const std::vector<std::unique_ptr<EngineModule>>& modules() const { return modules_; }
    // The service told of changes to watched transforms and of components' activity.
    ChangeWatcher* changeWatcher() const { return changeWatcher_; }
    void SetChangeWatcher(ChangeWatcher* watcher) { changeWatcher_ = watcher; }

    // Scenes. Load takes effect at the end of the frame; names outside the build list are
    // refused with a logged error and change nothing.
    void SetSceneSource(std::unique_ptr<SceneSource> source);
    SceneSource* sceneSource() const { return source_.get(); }
    const BuildList& buildList() const;
    bool Load(const std::string& name);
    bool Load(int index);
    // Replaces the scene at once (start of a run, tests). False, with the error logged, when
    // the scene cannot be built; the current scene then stays.
    bool LoadNow(const std::string& name);
    // Replaces the scene at once with one built by the caller.
    void ReplaceScene(std::unique_ptr<Scene> scene);
    bool hasPendingLoad() const { return pendingLoad_.has_value(); }

    // Runs one frame of dt seconds of unscaled time.
    void Frame(float dt);
    // Writes what must survive (settings) and ends the scene.
    void Shutdown();

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    // The error line for a scene name that the build list does not hold.
    std::string NotListed(const std::string& name) const;
    friend class Scene;
    void NotifyCreated(Component& c);
    void NotifyRemoving(Component& c);
    void RunPhysicsSteps();
    // Calls the hooks of the components on one of the scene's step lists.
    void RunPass(StepList Scene::*list);

    Log log_;
    Time time_;
    Random random_;
    Scheduler scheduler_;
    std::unique_ptr<SceneSource> source_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    struct Found {
        bool known = false;
        void* module = nullptr;
    };
    static std::size_t NextModuleSlot();
    template <class T> static std::size_t ModuleSlot() {
        static const std::size_t slot = NextModuleSlot();
        return slot;
    }
    mutable std::vector<Found> found_;  // by ModuleSlot
    ChangeWatcher* changeWatcher_ = nullptr;
    std::optional<std::string> pendingLoad_;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

}  // namespace engine
