#include "minigames/weight_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "minigames/weight.hpp"
#include "minigames/weight_level.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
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
// Random spots weighed for a weight put beside others on a pan.
constexpr int kSpotTries = 32;

// Half the size of the weight's collider along its own axes, in world units.
engine::Vec3 HalfSize(const engine::Collider& c) {
    const engine::ColliderShape s = engine::ScaleShape(c.shape(), c.transform().lossyScale());
    switch (s.kind) {
        case engine::ColliderShape::Kind::Box: return s.size * 0.5f;
        case engine::ColliderShape::Kind::Sphere: return engine::Vec3(s.radius);
        case engine::ColliderShape::Kind::Capsule: {
            engine::Vec3 half(s.radius);
            if (s.direction >= 0 && s.direction < 3) half[s.direction] = std::max(s.radius, s.height * 0.5f);
            return half;
        }
        case engine::ColliderShape::Kind::Mesh: break;
    }
    return c.bounds().extents;
}

// Half the weight's footprint on the pan along the pan's x and z, in the pan's local
// units (the weight stands upright on it, square to the pan); 0 without a collider.
engine::Vec2 HalfFootprint(const Weight& weight, const engine::Transform& pan) {
    const auto* collider = weight.GetComponent<engine::Collider>();
    if (!collider) return engine::Vec2(0.0f);
    const engine::Vec3 half = HalfSize(*collider);
    const engine::Vec3 scale = glm::abs(pan.lossyScale());
    return engine::Vec2(scale.x > 0 ? half.x / scale.x : 0, scale.z > 0 ? half.z / scale.z : 0);
}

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
    spots_.erase(&weight.gameObject());
    engine::GameObject* home = weight.initParent.get();
    weight.transform().SetParent(home ? &home->transform() : nullptr, true);
    StartMove(weight.gameObject(), weight.initPos);
    StartRotate(weight.gameObject(), weight.initRot);
}

void WeightManager::Place(Weight* weight, engine::Transform* pan) {
    if (!weight || !pan) return;
    const engine::Quat rotation = weight->transform().localRotation();
    weight->transform().SetParent(pan, true);
    const engine::Vec3 spot = FreeSpot(*weight, *pan);
    spots_[&weight->gameObject()] = spot;
    StartMove(weight->gameObject(), spot);
    StartRotate(weight->gameObject(), rotation);
}

engine::Vec3 WeightManager::FreeSpot(const Weight& weight, const engine::Transform& pan) {
    // The weights to keep clear of: those of the weight's level on this pan (the other
    // levels' weights are hidden while it is played), or any on the pan for a weight of
    // no level.
    std::vector<const engine::GameObject*> near;
    const engine::GameObject* self = &weight.gameObject();
    auto listed = [self](const std::vector<engine::Ref<engine::GameObject>>& objects) {
        return std::any_of(objects.begin(), objects.end(), [self](const auto& o) { return o.get() == self; });
    };
    const WeightLevel* own = nullptr;
    for (const auto& l : wLevels)
        if (const WeightLevel* level = l.get(); level && (listed(level->objects) || listed(level->presentWeights))) {
            own = level;
            break;
        }
    if (own) {
        for (const auto* list : {&own->presentWeights, &own->objects})
            for (const auto& o : *list)
                if (const engine::GameObject* g = o.get(); g && std::find(near.begin(), near.end(), g) == near.end())
                    near.push_back(g);
    } else {
        for (const engine::Transform* child : pan.children()) near.push_back(&child->gameObject());
    }
    struct Footprint {
        engine::Vec2 centre;  // on the pan's x and z
        engine::Vec2 half;
    };
    std::vector<Footprint> others;
    for (const engine::GameObject* g : near) {
        if (g == self || g->transform().parent() != &pan) continue;
        const Weight* other = g->GetComponent<Weight>();
        if (!other) continue;
        const auto spot = spots_.find(g);
        const engine::Vec3 at = spot != spots_.end() ? spot->second : g->transform().localPosition();
        others.push_back({engine::Vec2(at.x, at.z), HalfFootprint(*other, pan)});
    }
    const engine::Vec2 half = HalfFootprint(weight, pan);

    // As the player looks at the pan: none may hide the middle of another. Across the
    // line of sight from the camera to the pan (the beam's own axis without a camera),
    // the middle of the weight further back stands clear of the one in front, with a
    // quarter of its own width to spare.
    engine::Vec2 across(1, 0), away(0, 1);
    if (const engine::Camera* cam = engine::Camera::main(engine())) {
        const engine::Vec3 sight = pan.InverseTransformDirection(pan.position() - cam->transform().position());
        if (const engine::Vec2 flat(sight.x, sight.z); glm::length(flat) > 1e-4f) {
            away = glm::normalize(flat);
            across = engine::Vec2(away.y, -away.x);
        }
    }
    auto extent = [&across](engine::Vec2 h) { return std::abs(across.x) * h.x + std::abs(across.y) * h.y; };

    const engine::Vec3 scale = pan.localScale();
    if (others.empty()) {
        const engine::Vec2 r = engine().random().InsideUnitCircle();
        return engine::Vec3(r.x * scale.x, 0, r.y * scale.z);
    }
    engine::Vec3 best(0.0f);
    bool bestApart = false;
    float bestRoom = -std::numeric_limits<float>::infinity();
    bool tight = false;
    engine::Vec3 tightSpot(0.0f);
    float tightRoom = 0;
    for (int i = 0; i < kSpotTries; ++i) {
        const engine::Vec2 r = engine().random().InsideUnitCircle();
        const engine::Vec3 spot(r.x * scale.x, 0, r.y * scale.z);
        // Room: the least margin of a middle in view; apart: no footprints overlap.
        float room = std::numeric_limits<float>::infinity();
        bool apart = true;
        for (const Footprint& f : others) {
            const engine::Vec2 d = engine::Vec2(spot.x, spot.z) - f.centre;
            const bool behind = glm::dot(d, away) > 0;
            const float front = extent(behind ? f.half : half), back = extent(behind ? half : f.half);
            room = std::min(room, std::abs(glm::dot(d, across)) - front - back / 2);
            apart = apart && (std::abs(d.x) >= half.x + f.half.x || std::abs(d.y) >= half.y + f.half.y);
        }
        // A clear spot closest to the others keeps the most room for the next weight.
        if (room >= 0 && apart) {
            if (!tight || room < tightRoom) {
                tight = true;
                tightSpot = spot;
                tightRoom = room;
            }
            continue;
        }
        if ((apart && !bestApart) || (apart == bestApart && room > bestRoom)) {
            best = spot;
            bestApart = apart;
            bestRoom = room;
        }
    }
    return tight ? tightSpot : best;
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
