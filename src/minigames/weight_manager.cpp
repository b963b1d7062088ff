#include "minigames/weight_manager.hpp"

#include <cmath>

#include "minigames/weight.hpp"
#include "minigames/weight_level.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(WeightManager, Game, "WeightManager");

void WeightManager::Describe(engine::TypeBuilder<WeightManager>& type) {
    type.Field("moveSpeed", &WeightManager::moveSpeed)
        .Field("rotateSpeed", &WeightManager::rotateSpeed)
        .Field("balanceRotateAmount", &WeightManager::balanceRotateAmount)
        .Field("wLevels", &WeightManager::wLevels)
        .Field("currentWLevel", &WeightManager::currentWLevel)
        .Field("_currentWeight", &WeightManager::currentWeight_)
        .Op("PlaceWeight", &WeightManager::PlaceWeight)
        .Op("RemoveWeight", &WeightManager::RemoveWeight);
}

namespace {

// A glide closer than this (squared, local units) ends on the spot.
constexpr float kMoveSnapSquared = 0.75f;
// A turn of this many degrees or less is made at once.
constexpr float kRotateSnapDegrees = 1.0f;

}  // namespace

void WeightManager::Init() {
    Game::Init();
    wLevels.clear();
    for (const auto& l : levels) {
        auto* level = dynamic_cast<WeightLevel*>(l.get());
        if (!level) {
            engine().log().Error("WeightManager on '" + gameObject().path() + "': level " +
                                 std::to_string(l.get() ? l.get()->number : 0) + " is not a WeightLevel");
            continue;
        }
        level->rotateAmount = balanceRotateAmount;
        wLevels.push_back(level->refAs<WeightLevel>());
    }
}

void WeightManager::Play() {
    Game::Play();
    auto* level = dynamic_cast<WeightLevel*>(currentLevel.get());
    currentWLevel = level ? level->refAs<WeightLevel>() : engine::Ref<WeightLevel>();
    // A new run starts with every loose weight of the level at home.
    if (level)
        for (const auto& o : level->objects)
            if (Weight* w = o.get() ? o.get()->GetComponent<Weight>() : nullptr; w && w->clickable && w->placed())
                SendHome(*w);
    SetCurrentWeight(0);
}

void WeightManager::SetCurrentWeight(float value) {
    currentWeight_ = value <= 0 ? 0.0f : value;
    if (!isPlaying) return;
    WeightLevel* level = currentWLevel.get();
    if (!level) return;
    level->RotateBalance(currentWeight_);
    if (engine::Approximately(currentWeight_, level->totalWeight)) Win();
}

void WeightManager::PlaceWeight(Weight* weight) {
    if (!weight) return;
    SetCurrentWeight(currentWeight_ + weight->weight);
    if (WeightLevel* level = currentWLevel.get())
        if (engine::GameObject* pan = level->emptyPan.get()) Place(weight, &pan->transform());
}

void WeightManager::RemoveWeight(Weight* weight) {
    if (!weight) return;
    SetCurrentWeight(currentWeight_ - weight->weight);
    SendHome(*weight);
}

void WeightManager::SendHome(Weight& weight) {
    weight.MarkPlaced(false);
    engine::GameObject* home = weight.initParent.get();
    weight.transform().SetParent(home ? &home->transform() : nullptr, true);
    StartMove(weight.gameObject(), weight.initPos);
    StartRotate(weight.gameObject(), weight.initRot);
}

void WeightManager::Place(Weight* weight, engine::Transform* pan) {
    if (!weight || !pan) return;
    const engine::Vec2 r = engine().random().InsideUnitCircle();
    const engine::Quat rotation = weight->transform().localRotation();
    weight->transform().SetParent(pan, true);
    const engine::Vec3 scale = pan->localScale();
    StartMove(weight->gameObject(), engine::Vec3(r.x * scale.x, 0, r.y * scale.z));
    StartRotate(weight->gameObject(), rotation);
}

void WeightManager::StartMove(engine::GameObject& obj, engine::Vec3 position) {
    auto [it, fresh] = moves_.try_emplace(&obj);
    if (!fresh) StopRoutine(it->second);
    it->second = StartRoutine(Move(obj.ref(), position));
}

void WeightManager::StartRotate(engine::GameObject& obj, engine::Quat rotation) {
    auto [it, fresh] = turns_.try_emplace(&obj);
    if (!fresh) StopRoutine(it->second);
    it->second = StartRoutine(Rotate(obj.ref(), rotation));
}

engine::Routine WeightManager::Move(engine::Ref<engine::GameObject> obj, engine::Vec3 position) {
    while (engine::GameObject* o = obj.get()) {
        engine::Transform& t = o->transform();
        const engine::Vec3 gap = position - t.localPosition();
        if (glm::dot(gap, gap) <= kMoveSnapSquared) {
            t.SetLocalPosition(position);
            co_return;
        }
        t.SetLocalPosition(engine::MoveTowards(t.localPosition(), position, moveSpeed * engine().time().deltaTime()));
        co_await engine::NextFrame();
    }
}

engine::Routine WeightManager::Rotate(engine::Ref<engine::GameObject> obj, engine::Quat rotation) {
    while (engine::GameObject* o = obj.get()) {
        engine::Transform& t = o->transform();
        if (engine::Angle(t.localRotation(), rotation) <= kRotateSnapDegrees) {
            t.SetLocalRotation(rotation);
            co_return;
        }
        t.SetLocalRotation(engine::Slerp(t.localRotation(), rotation, rotateSpeed * engine().time().deltaTime()));
        co_await engine::NextFrame();
    }
}

}  // namespace game
