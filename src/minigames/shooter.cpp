/*
 * Keeps one bullet waiting at a spawn point and takes it through firing and reloading. Prepare
 * records how the spawn point rests, Play hangs it on the camera, and CreateNewBullet clones the
 * template there. Shoot releases the clone and schedules the next one, while Win and Reset destroy
 * a waiting bullet and cancel that reload. Subclasses aim in ShootUpdate, which OnFrame calls. An
 * empty bullet reference means reloading, and firing then does nothing.
 */
#include "minigames/shooter.hpp"

#include "minigames/placeholders.hpp"
#include "minigames/target.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Shooter, Game, "Shooter");

void Shooter::Describe(engine::TypeBuilder<Shooter>& type) {
    type.Field("bulletTemplate", &Shooter::bulletTemplate)
        .Field("bulletSpawn", &Shooter::bulletSpawn)
        .Field("shootOffset", &Shooter::shootOffset)
        .Field("power", &Shooter::power)
        .Field("spread", &Shooter::spread)
        .Field("fallSpread", &Shooter::fallSpread)
        .Field("rotateSpread", &Shooter::rotateSpread)
        .Field("bulletLifetime", &Shooter::bulletLifetime)
        .Field("newBulletDelay", &Shooter::newBulletDelay)
        .Field("displayText", &Shooter::displayText)
        .Field("displayString", &Shooter::displayString)
        .Field("bullet", &Shooter::bullet)
        .Field("prevBullet", &Shooter::prevBullet)
        .Field("initPos", &Shooter::initPos)
        .Field("initScale", &Shooter::initScale)
        .Field("rb", &Shooter::rb)
        .Op("ShootButton", &Shooter::ShootButton)
        .Op("DisplayHits", &Shooter::DisplayHits);
}

void Shooter::Prepare() {
    Game::Prepare();
    if (engine::GameObject* spawn = bulletSpawn.get()) {
        // The local position is kept because Play and Win apply it again under different parents,
        // the camera and this object.
        initPos = spawn->transform().localPosition();
        initScale = spawn->transform().lossyScale();
        spawn->SetActive(false);
    }
}

void Shooter::Play() {
    Game::Play();
    // Targets hit in an earlier run must be cleared, or they would refuse new hits. Level objects
    // without a Target are passed over.
    if (Level* level = currentLevel.get())
        for (const auto& o : level->objects)
            if (engine::GameObject* object = o.get())
                if (auto* target = object->GetComponent<Target>()) target->Reset();
    if (engine::GameObject* spawn = bulletSpawn.get()) {
        // Without a main camera the spawn point keeps its present parent, but is still placed and
        // shown.
        if (engine::Camera* camera = engine::Camera::main(engine()))
            spawn->transform().SetParent(&camera->transform(), false);
        spawn->transform().SetLocalPosition(initPos);
        spawn->SetActive(true);
    }
    CreateNewBullet();
    DisplayHits();
}

void Shooter::OnFrame() {
    if (bullet.get() && isPlaying) ShootUpdate();
}

void Shooter::CreateNewBullet() {
    engine::GameObject* spawn = bulletSpawn.get();
    const engine::GameObject* original = bulletTemplate.get();
    if (!spawn || !original) return;
    engine::GameObject* made = engine::Instantiate(*original, &spawn->transform());
    if (!made) return;
    made->transform().SetLocalPosition(engine::Vec3(0.0f));
    made->transform().SetLocalRotation(engine::QuatIdentity());
    bullet = made->ref();
    engine::RigidBody* body = made->GetComponent<engine::RigidBody>();
    // Emptied when the clone has no body, so that Shoot does not push the body of an earlier
    // bullet.
    rb = body ? body->refAs<engine::RigidBody>() : engine::Ref<engine::RigidBody>();
    // Kinematic while it waits, so that gravity does not pull it off the spawn point; Shoot turns
    // this off.
    if (body) body->SetKinematic(true);
    else engine().log().Error("object '" + gameObject().path() + "': the bullet template has no RigidBody to fire");
}

void Shooter::ShootButton() {
    const engine::GameObject* spawn = bulletSpawn.get();
    if (!bullet.get() || !isPlaying || !spawn) return;
    // The scatter acts sideways and upward, not along the shot. With power (0, 20), shootOffset
    // (0, 2), spread 1 and r (0.5, -0.5), the bullet gets 20 forward, 0.5 right and 1.5 up.
    const engine::Vec2 r = engine().random().InsideUnitCircle();
    const engine::Transform& axes = spawn->transform();
    Shoot(axes.forward() * power.y + axes.right() * (power.x + shootOffset.x + r.x * spread) +
          axes.up() * (shootOffset.y + r.y * spread));
}

void Shooter::Shoot(engine::Vec3 force) {
    engine::GameObject* fired = bullet.get();
    if (!fired || !isPlaying) return;
    // Without a lifetime the last fired bullet stays until this moment, so such bullets do not
    // pile up.
    if (engine::GameObject* previous = prevBullet.get()) scene().Remove(*previous);
    if (engine::RigidBody* body = rb.get()) {
        // The body must be dynamic before the push, as a kinematic one does not respond to forces.
        body->SetKinematic(false);
        body->AddForce(force, engine::ForceMode::VelocityChange);
    }
    // Detached from the spawn point, else the flying bullet would follow the camera's movements.
    fired->transform().SetParent(nullptr, true);
    if (bulletLifetime > 0) scene().Remove(*fired, bulletLifetime);
    else prevBullet = fired->ref();
    if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
    Schedule(newBulletDelay, [this] { CreateNewBullet(); }, "CreateNewBullet");
    // From here the fired bullet is no longer the waiting one: OnFrame stops aiming, and
    // DestroyBullet leaves it in flight.
    bullet = engine::Ref<engine::GameObject>();
}

bool Shooter::Collect(engine::GameObject* collectedObj, bool collect) {
    // The base class decides whether the object counts; a refusal leaves the counter text alone
    // and is passed on to the target.
    if (!Game::Collect(collectedObj, collect)) return false;
    DisplayHits();
    return true;
}

void Shooter::DisplayHits() {
    engine::Text* text = displayText.get();
    if (!text) return;
    const Level* level = currentLevel.get();
    const int total = level ? static_cast<int>(level->objects.size()) : 0;
    // Works on a copy, so the placeholders survive for the next update. With ten objects and three
    // collected, "{shot}/{total}, {remaining} left" becomes "3/10, 7 left".
    std::string shown = displayString;
    ReplaceAll(shown, "{shot}", std::to_string(collected()));
    ReplaceAll(shown, "{remaining}", std::to_string(total - collected()));
    ReplaceAll(shown, "{total}", std::to_string(total));
    text->text = std::move(shown);
}

void Shooter::Win() {
    Game::Win();
    DestroyBullet();
    // A reload still due would make a bullet nobody can fire: the next Play makes its own.
    CancelScheduled("CreateNewBullet");
    // The spawn point leaves the camera and is hidden under this object until Play brings it back.
    if (engine::GameObject* spawn = bulletSpawn.get()) {
        spawn->transform().SetParent(&transform(), false);
        spawn->transform().SetLocalScale(initScale);
        spawn->transform().SetLocalPosition(initPos);
        spawn->SetActive(false);
    }
}

void Shooter::Reset() {
    Game::Reset();
    DestroyBullet();
    CancelScheduled("CreateNewBullet");
}

void Shooter::DestroyBullet() {
    if (engine::GameObject* waiting = bullet.get()) {
        scene().Remove(*waiting);
        bullet = engine::Ref<engine::GameObject>();
    }
}

}  // namespace game
