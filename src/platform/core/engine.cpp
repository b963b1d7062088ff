/*
 * Drives a running game: each frame moves the clocks on, then takes the modules and the current
 * scene through a fixed sequence of physics, frame, late-frame, drawing and removal stages. Scene
 * changes asked for through Load are only noted as a name, and Frame carries them out near its end
 * through LoadNow and ReplaceScene, so objects are not destroyed under a running pass. Modules are
 * called in the order they were added. Teardown runs through Shutdown, which works once, and then
 * the destructor releases the scene before the modules.
 */
#include "platform/core/engine.hpp"

#include <cmath>

namespace engine {

// The scene gets *this before modules_ has been constructed, since members are initialised in
// declaration order; its constructor must not reach for modules.
Engine::Engine(std::uint32_t seed)
    : random_(seed), scheduler_(time_, log_), scene_(std::make_unique<Scene>(*this, "")) {
    // The starting scene comes from no source, so it is marked as finished here; otherwise
    // AddComponent would hold back creation steps for components added to it.
    scene_->building_ = false;
}

Engine::~Engine() {
    Shutdown();
    scheduler_.Clear();
    // The scene goes while modules_ is still filled, so a removal notice sent from its teardown
    // still finds live modules.
    scene_.reset();
    modules_.clear();
    found_.clear();
}

// The counter is shared by all engines in the process: a slot belongs to a module type, and each
// engine keeps its own found_ table indexed by it.
std::size_t Engine::NextModuleSlot() {
    static std::size_t next = 0;
    return next++;
}

void Engine::SetSceneSource(std::unique_ptr<SceneSource> source) { source_ = std::move(source); }

// Without a source one shared empty list is returned, so callers need no null check.
const BuildList& Engine::buildList() const {
    static const BuildList empty;
    return source_ ? source_->buildList() : empty;
}

// Joins up to three parts, such as "scene 'Lvl' is not in the build list; staying in 'Menu';
// closest names: 'Lvl1', 'Lvl2'". The middle part is left out while the current scene has no name.
std::string Engine::NotListed(const std::string& name) const {
    std::string line = "scene '" + name + "' is not in the build list";
    if (!scene_->name().empty()) line += "; staying in '" + scene_->name() + "'";
    std::vector<std::string> closest = buildList().ClosestNames(name);
    for (std::size_t i = 0; i < closest.size(); ++i)
        line += (i == 0 ? "; closest names: '" : ", '") + closest[i] + "'";
    return line;
}

bool Engine::Load(const std::string& name) {
    if (!buildList().Contains(name)) {
        log_.Error(NotListed(name));
        return false;
    }
    // A later Load in the same frame overwrites this one, so the last accepted request wins.
    pendingLoad_ = name;
    return true;
}

bool Engine::Load(int index) {
    const auto& list = buildList().scenes;
    // The sign is tested before the cast to an unsigned index. With 3 scenes, 0 to 2 pass while -1
    // and 3 are refused.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        log_.Error("scene index " + std::to_string(index) + " is outside the build list (" +
                   std::to_string(list.size()) + " scenes); staying in '" + scene_->name() + "'");
        return false;
    }
    pendingLoad_ = list[static_cast<std::size_t>(index)];
    return true;
}

bool Engine::LoadNow(const std::string& name) {
    if (!buildList().Contains(name)) {
        log_.Error(NotListed(name));
        return false;
    }
    std::string error;
    // The new scene is built completely while the old one is still in place, which is what lets a
    // failed build leave the current scene untouched.
    std::unique_ptr<Scene> next = source_->Build(*this, name, error);
    if (!next) {
        log_.Error(error.empty() ? "scene '" + name + "' could not be built" : error);
        return false;
    }
    ReplaceScene(std::move(next));
    return true;
}

// Modules hear of the unloading while the old objects still exist, and of the loading before
// StartBuilt runs, so they can prepare for the new scene first. The scheduler is cleared in
// between so that work queued by the old scene does not run in the new one.
void Engine::ReplaceScene(std::unique_ptr<Scene> next) {
    // Module loops go by index and reread the size, because a hook may add a module and make the
    // vector reallocate; the added one then joins the same round.
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnSceneUnloading(*this, *scene_);
    scene_->DestroyAll();
    scheduler_.Clear();
    scene_ = std::move(next);
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnSceneLoaded(*this, *scene_);
    scene_->StartBuilt();
}

void Engine::NotifyCreated(Component& c) {
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnComponentCreated(*this, c);
}

void Engine::NotifyRemoving(Component& c) {
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnComponentRemoving(*this, c);
}

// The limit is read once before the pass, so it stays put even if nextOrder_ grows while steps
// run.
void Engine::RunPass(StepList Scene::*list) { ((*scene_).*list).Run(scene_->nextOrder_ - 1); }

void Engine::RunPhysicsSteps() {
    // Read once, so a step length changed by a hook applies from the next frame.
    const double step = time_.fixedDeltaTime_;
    time_.physicsAccumulator_ += time_.deltaTime_;
    double budget = time_.maxPhysicsPerFrame_ + 1e-9;
    constexpr double kSlack = 1e-9;  // keeps 0.02-sized steps from drifting by rounding
    while (time_.physicsAccumulator_ + kSlack >= step && budget + kSlack >= step) {
        time_.physicsAccumulator_ -= step;
        budget -= step;
        time_.fixedTime_ += step;
        time_.inPhysicsStep_ = true;
        // Repeated for each step, so that starts left pending by one step are handled before the
        // next.
        scene_->RunPendingStarts();
        RunPass(&Scene::physicsSteps_);
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnPhysicsWorldStep(*this);
        scheduler_.ResumePhysicsWaiters();
        time_.inPhysicsStep_ = false;
    }
    // Time beyond the per-frame cap is dropped rather than carried into later frames.
    if (time_.physicsAccumulator_ >= step) time_.physicsAccumulator_ = std::fmod(time_.physicsAccumulator_, step);
    // The slack can let a step run when slightly too little time was gathered, leaving a tiny
    // negative rest.
    if (time_.physicsAccumulator_ < 0) time_.physicsAccumulator_ = 0;
}

// The order of stages is a contract with the modules and components. Pending starts are run ahead
// of the physics, frame and late-frame passes, so what one stage creates can start before the
// next.
void Engine::Frame(float dt) {
    if (!std::isfinite(dt) || dt < 0) {
        log_.Error("frame time " + std::to_string(dt) + " is not a finite non-negative number; using 0");
        // A bad value still gives a full frame, only with no time passing.
        dt = 0;
    }
    ++time_.frameCount_;
    time_.unscaledDeltaTime_ = dt;
    time_.unscaledTime_ += dt;
    // Only scaled time feeds physics: a dt of 0.02 at a scale of 0.5 gives 0.01, and a scale of 0
    // gathers no physics time.
    time_.deltaTime_ = dt * time_.timeScale_;
    time_.time_ += time_.deltaTime_;

    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnFrameBegin(*this);                        // 1
    scene_->RunPendingStarts();                                               // 2
    RunPhysicsSteps();                                                        // 3
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnPointerEvents(*this);                     // 4
    scene_->RunPendingStarts();                                               // 5
    RunPass(&Scene::frameSteps_);
    scheduler_.RunDue();                                                      // 6
    scene_->RunPendingStarts();                                               // 7
    RunPass(&Scene::lateFrameSteps_);
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnDraw(*this);                              // 8
    scene_->ProcessDueRemovals();                                             // 9
    if (pendingLoad_) {
        std::string name = std::move(*pendingLoad_);
        // Cleared before loading, so a Load made by the new scene's own start code is kept for the
        // next frame.
        pendingLoad_.reset();
        LoadNow(name);
    }
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnFrameEnd(*this);                          // 10
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set first, so a hook that calls Shutdown again, or the destructor later, returns at once.
    shutDown_ = true;
    // Modules save their state here while the scene still has its objects.
    for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnShutdown(*this);
    if (scene_) {
        for (std::size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnSceneUnloading(*this, *scene_);
        scene_->DestroyAll();
    }
}

}  // namespace engine
