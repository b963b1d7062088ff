/*
 * Watches a shared count of broken pots at each physics step and, when it matches the required
 * number, schedules one placement. The placement shows the prompt, looks for a spot near the
 * player with solid ground below, puts the star there and zeroes the count. Zeroing is what stops
 * the next step from placing another.
 */
#include "adventure/garud_power_up.hpp"

#include <algorithm>

#include "adventure/power_up_flags.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(GarudPowerUp, engine::Component, "GarudPowerUp");

namespace {
// Scheduling and the pending check must use the same name, or duplicates would get through.
constexpr const char* kPlacement = "InstantiatePowerUp";
}

void GarudPowerUp::Describe(engine::TypeBuilder<GarudPowerUp>& type) {
    type.Field("GarudVahanaStar", &GarudPowerUp::GarudVahanaStar)
        .Field("Player", &GarudPowerUp::Player)
        .Property("ActivationScore", &GarudPowerUp::ActivationScore, &GarudPowerUp::SetActivationScore)
        .Field("RequiredScore", &GarudPowerUp::RequiredScore)
        .Field("CollectText", &GarudPowerUp::CollectText)
        .Op("InstantiatePowerUp", &GarudPowerUp::InstantiatePowerUp);
}

// The count lives in PowerUpFlags, not in this component, so a scene value for ActivationScore
// writes the shared state.
int GarudPowerUp::ActivationScore() const { return PowerUpFlags::Of(engine()).activationScore; }
void GarudPowerUp::SetActivationScore(int count) { PowerUpFlags::Of(engine()).activationScore = count; }

// The match is exact: a count set beyond RequiredScore places nothing.
void GarudPowerUp::OnPhysicsStep() {
    const PowerUpFlags& flags = PowerUpFlags::Of(engine());
    // A required count of 0 would place a star at every step; one placement waits at a time.
    if (RequiredScore <= 0 || flags.activationScore != RequiredScore || flags.activated) return;
    if (IsScheduled(kPlacement)) return;
    Schedule(0, [this] { InstantiatePowerUp(); }, kPlacement);
}

void GarudPowerUp::InstantiatePowerUp() {
    if (GameObject* prompt = CollectText.get()) prompt->SetActive(true);
    const GameObject* star = GarudVahanaStar.get();
    const GameObject* player = Player.get();
    if (star && player)
        Instantiate(*star, StarSpot(player->transform().position()), QuatIdentity());
    // The count restarts even when the star or player is missing and nothing was placed.
    PowerUpFlags::Of(engine()).activationScore = 0;
}

Vec3 GarudPowerUp::StarSpot(Vec3 player) {
    const Vec3 first = StarPosition(player);
    const Vec3 offset = first - player;
    // For a player at x 100, z 40 the spots tried are (120, 60), (80, 60), (120, 20) and (80, 20),
    // in that order.
    for (Vec2 sign : {Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1), Vec2(-1, -1)}) {
        Vec3 spot(player.x + offset.x * sign.x, first.y, player.z + offset.z * sign.y);
        if (std::optional<float> ground = GroundUnder(spot)) {
            // At the usual height of 5, ground at 4 lifts the star to 6, while ground at 1 leaves
            // it at 5.
            spot.y = std::max(spot.y, *ground + kStarClearance);
            return spot;
        }
    }
    return first;
}

std::optional<float> GarudPowerUp::GroundUnder(Vec3 spot) {
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    if (!world) return std::nullopt;
    // Starting far overhead lets the ray find ground that is higher than the spot itself.
    constexpr float kFromAbove = 10000;
    std::optional<float> ground;
    for (const RaycastHit& hit : world->RaycastAll(spot + Vec3(0, kFromAbove, 0), Vec3(0, -1, 0)))
        if (hit.collider && !hit.collider->isTrigger) ground = hit.point.y;  // nearest first: the last is lowest
    return ground;
}

}  // namespace game
