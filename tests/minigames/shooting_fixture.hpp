#pragma once

// A small range for the shooting games: the main camera at the origin looking along +z,
// a game with its levels, a spawn point under the game object, a bullet template that
// flies straight (no gravity), targets five units ahead and helpers to aim and fire.

#include <functional>
#include <string>
#include <vector>

#include "viz/viz_fixture.hpp"

#include "minigames/alphabet.hpp"
#include "minigames/alphabet_manager.hpp"
#include "minigames/fps_shooter_manager.hpp"
#include "minigames/shooter_fruit.hpp"
#include "minigames/shooter_manager.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/media/particle_burst.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game::testing {

// Opens up the protected slots of a shooting game for the tests.
template <class T>
class Open : public T {
public:
    using T::Play;
    void RunShootUpdate() { this->ShootUpdate(); }
    void Fire(Vec3 force) { this->Shoot(force); }
    int count() const { return this->collected(); }
};

class ShootingTest : public VizTest {
protected:
    static constexpr float kTargetDistance = 5;
    static constexpr float kBulletSpeed = 20;

    ShootingTest() { engine::RegisterQueuedTypes(); }

    // A game of type T whose levels hold these counts of targets; `addTarget` puts a
    // target component (and whatever else it needs) on each target object; `configure`
    // sets the game up further before its first frame.
    template <class T, class AddTarget>
    T& StartRange(std::vector<int> targetsPerLevel, AddTarget&& addTarget,
                  const std::function<void(Scene&, T&)>& configure = {}) {
        T* made = nullptr;
        Start("Range", [&](Scene& s) {
            camera = &MainCamera(s);
            std::vector<std::pair<int, int>> counts;
            for (std::size_t i = 0; i < targetsPerLevel.size(); ++i)
                counts.push_back({static_cast<int>(i) + 1, targetsPerLevel[i]});
            g = MakeGame<T>(s, VizParts{}, "Range", 1, counts);
            made = static_cast<T*>(g.game);
            spawn = &Child(s, *g.object, "Spawn");
            spawn->transform().SetLocalPosition(Vec3(0, 0, 0.5f));
            made->bulletSpawn = spawn->ref();
            bulletTemplate = &s.CreateTemplateObject("Bullet");
            bulletTemplate->SetTag("Bullet");
            bulletTemplate->AddComponent<engine::SphereCollider>().radius = 0.1f;
            bulletTemplate->AddComponent<engine::RigidBody>().useGravity = false;
            s.AddTemplate("Bullet", *bulletTemplate);
            made->bulletTemplate = bulletTemplate->ref();
            made->power = engine::Vec2(0, kBulletSpeed);
            made->newBulletDelay = 0.1f;
            made->bulletLifetime = 2;
            counter = &Child(s, *g.gameCanvas, "Counter").AddComponent<engine::Text>();
            made->displayText = counter->refAs<engine::Text>();
            made->displayString = "{shot} hit, {remaining} left of {total}";
            burst = &s.CreateTemplateObject("Burst");
            auto& b = burst->AddComponent<engine::ParticleBurst>();
            b.duration = 0.5f;
            s.AddTemplate("Burst", *burst);
            for (std::size_t l = 0; l < g.objects.size(); ++l)
                for (std::size_t k = 0; k < g.objects[l].size(); ++k) {
                    GameObject& o = *g.objects[l][k];
                    o.transform().SetPosition(Vec3(-3.0f + 1.5f * static_cast<float>(k), 2.0f * static_cast<float>(l),
                                                   kTargetDistance));
                    addTarget(s, o, static_cast<int>(l), static_cast<int>(k));
                }
            if (configure) configure(s, *made);
        });
        Frames(1);
        return *made;
    }

    // A fruit: a kinematic body with a solid ball; optionally a larger trigger volume on a
    // child object.
    ShooterFruit& AddFruit(Scene& s, GameObject& o, bool fps, float triggerRadius = 0) {
        auto& body = o.AddComponent<engine::RigidBody>();
        body.isKinematic = true;
        o.AddComponent<engine::SphereCollider>().radius = 0.5f;
        if (triggerRadius > 0) {
            auto& trigger = Child(s, o, "Reach").AddComponent<engine::SphereCollider>();
            trigger.isTrigger = true;
            trigger.radius = triggerRadius;
        }
        auto& fruit = o.AddComponent<ShooterFruit>();
        fruit.FPS = fps;
        fruit.Particles = burst->ref();
        fruit.particles = burst->ref();
        return fruit;
    }

    // A letter on a board: a static box the bullets can stick in.
    Alphabet& AddLetter(GameObject& o, char16_t letter, bool stick = true) {
        o.AddComponent<engine::BoxCollider>().size = Vec3(1, 1, 0.2f);
        auto& a = o.AddComponent<Alphabet>();
        a.character = letter;
        a.stick = stick;
        a.particles = burst->ref();
        return a;
    }

    // Turns the camera to look at the target (or point) and gives the shot time to fly.
    void AimAt(Vec3 point) { camera->transform().LookAt(point); }
    void AimAt(const GameObject& target) { AimAt(target.transform().position()); }
    void Fly(float seconds = 0.5f) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    // Aims, fires with the button, lets the bullet fly and the next one arrive.
    void ShootAt(Shooter& game, const GameObject& target) {
        AimAt(target);
        Frames(1);
        game.ShootButton();
        Fly();
    }

    GameObject* TargetAt(int level, int k) const {
        return g.objects[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(k)];
    }
    // Live objects tagged "Bullet" (waiting and fired), and live bursts.
    int Bullets() { return static_cast<int>(engine.scene().FindAllWithTag("Bullet").size()); }
    int Bursts() { return static_cast<int>(engine.scene().FindAll<engine::ParticleBurst>().size()); }

    engine::Camera* camera = nullptr;
    GameParts g;
    GameObject* spawn = nullptr;
    GameObject* bulletTemplate = nullptr;
    GameObject* burst = nullptr;
    engine::Text* counter = nullptr;
};

}  // namespace game::testing
