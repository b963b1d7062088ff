/*
 * Runs the timed Garuda flight from activation to reset. Once the shared activated flag is on, the
 * next physics step switches player, camera and controls to flight, with Instantiated keeping that
 * to one time, and the steps schedule shots and countdown ticks. PowerUpTimeMan ends the flight on
 * its own timer, while the displayed time is counted separately in StartTime. The two values
 * therefore have to be set together, as ResetPowerUp does for the next flight.
 */
#include "adventure/power_up.hpp"

#include <cmath>

#include "adventure/player_movement.hpp"
#include "adventure/power_up_flags.hpp"
#include "adventure/third_person_camera.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/animator.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/text.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(PowerUp, engine::Component, "PowerUp");

namespace {
// Shots are scheduled and cancelled under this one name; if the two uses differed, a reset would
// leave shots pending.
constexpr const char* kBurst = "BurstFire";

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void PowerUp::Describe(engine::TypeBuilder<PowerUp>& type) {
    type.Field("GarudaVahana", &PowerUp::GarudaVahana)
        .Field("Player", &PowerUp::Player)
        .Property("Activated", &PowerUp::Activated, &PowerUp::SetActivated)
        .Field("InstanceBall", &PowerUp::InstanceBall)
        .Field("thrown", &PowerUp::thrown)
        .Field("NewBall", &PowerUp::NewBall)
        .Field("Hand", &PowerUp::Hand)
        .Field("Curr_Ball", &PowerUp::Curr_Ball)
        .Field("powerUpOffset", &PowerUp::powerUpOffset)
        .Field("MaxPowerUpTime", &PowerUp::MaxPowerUpTime)
        .Field("PowerUpTime", &PowerUp::PowerUpTime)
        .Field("Instantiated", &PowerUp::Instantiated)
        .Field("GarudaHeight", &PowerUp::GarudaHeight)
        .Field("nextBallTime", &PowerUp::nextBallTime)
        .Field("Timer", &PowerUp::Timer)
        .Field("burstSpeed", &PowerUp::burstSpeed)
        .Field("TppCam", &PowerUp::TppCam)
        .Field("Ljoystick", &PowerUp::Ljoystick)
        .Field("Rjoystick", &PowerUp::Rjoystick)
        .Field("TouchFiled", &PowerUp::TouchFiled)
        .Field("cameraT", &PowerUp::cameraT)
        .Field("CollectText", &PowerUp::CollectText)
        .Field("StartTime", &PowerUp::StartTime)
        .Field("TimerUi", &PowerUp::TimerUi)
        .Property("TimeReduced", &PowerUp::TimeReduced, &PowerUp::SetTimeReduced)
        .Op("ResetPowerUp", &PowerUp::ResetPowerUp)
        .Op("ResetAllPower", &PowerUp::ResetAllPower)
        .Op("BurstFire", &PowerUp::BurstFire);
}

// The flag is kept in PowerUpFlags and not here, so the pots' scoring sees the same value.
bool PowerUp::Activated() const { return PowerUpFlags::Of(engine()).activated; }
void PowerUp::SetActivated(bool on) { PowerUpFlags::Of(engine()).activated = on; }

RigidBody* PowerUp::PlayerBody() const {
    const GameObject* player = Player.get();
    return player ? player->GetComponent<RigidBody>() : nullptr;
}

void PowerUp::OnPhysicsStep() {
    if (!Activated()) return;
    if (!Instantiated) {
        GarudaPowerup();
        PlayerMovement* movement = Player.get() ? Player.get()->GetComponent<PlayerMovement>() : nullptr;
        if (movement) movement->Movements = CurrentMov::Garuda;
        Show(Rjoystick, true);
        Show(TouchFiled, false);
        if (ThirdPersonCamera* cam = TppCam.get()) cam->states = CurrentState::Garud;
        Show(Ljoystick, false);
        timeOut_ = StartRoutine(PowerUpTimeMan(PowerUpTime));
        // Until its first tick the countdown shows what that tick will: the flight's
        // length, not a blank or the last flight's end.
        if (StartTime > 1) SetTimerText(StartTime - 1);
        // If the flight has already ended during the set-up, no shot or tick may follow it.
        if (!Activated()) return;
    }
    // Every step schedules a burst; the cool-down in Bullets sets the rate.
    Schedule(nextBallTime, [this] { BurstFire(); }, kBurst);
    // One tick runs at a time: without timeReduced_ each physics step would start another and the
    // countdown would race.
    if (!timeReduced_ && StartTime > 1) {
        ShowTimer(true);
        tick_ = StartRoutine(GarudaTimer());
    }
}

void PowerUp::GarudaPowerup() {
    Show(GarudaVahana, true);
    if (GameObject* player = Player.get()) player->transform().Translate(powerUpOffset, true);
    // With gravity off, the player does not sink while no lift is applied.
    if (RigidBody* body = PlayerBody()) body->useGravity = false;
    if (Animator* a = Player.get() ? Player.get()->GetComponent<Animator>() : nullptr) a->SetBool("GarudaPowerUp", true);
    // Without this, every physics step would repeat the set-up and move the player by
    // powerUpOffset again.
    Instantiated = true;
    Show(CollectText, false);
}

void PowerUp::BurstFire() {
    // A burst that arrives during the cool-down is dropped, not queued.
    if (!thrown) StartRoutine(Bullets());
}

// Fires one ball and holds thrown for Timer seconds. The cool-down runs even when the ball
// template or the hand is missing.
engine::Routine PowerUp::Bullets() {
    thrown = true;
    const GameObject* bullet = InstanceBall.get();
    const GameObject* hand = Hand.get();
    if (bullet && hand) {
        if (GameObject* copy = Instantiate(*bullet, hand->transform().position(), QuatIdentity())) {
            NewBall = copy->ref();
            RigidBody* body = copy->GetComponent<RigidBody>();
            Curr_Ball = body ? body->refAs<RigidBody>() : Ref<RigidBody>();
            // Looked up for each shot, so the aim follows whichever camera is the main one now.
            // Without one there is no direction, and the ball is created but not pushed.
            Camera* main = Camera::main(engine());
            cameraT = main ? main->gameObject().ref() : Ref<GameObject>();
            if (body && main) {
                body->isKinematic = false;
                body->AddForce(main->transform().forward() * burstSpeed, ForceMode::Impulse);
            }
        }
    }
    co_await Seconds(Timer);
    thrown = false;
}

// Drops fractions and shows zero, negative and NaN values as 00:00. For example, 125.7 becomes 125
// whole seconds, then 2 minutes and 5 seconds, shown as 02:05.
std::string PowerUp::CountdownText(float seconds) {
    const long long whole = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    const long long m = whole / 60 % 60;
    const long long s = whole % 60;
    return "0" + std::to_string(m) + (s <= 9 ? ":0" : ":") + std::to_string(s);
}

// Each tick waits a second and then for the next physics step to start another, so the display can
// lag slightly behind the real time-out.
engine::Routine PowerUp::GarudaTimer() {
    timeReduced_ = true;
    co_await Seconds(1);
    StartTime -= 1;
    SetTimerText(StartTime);
    timeReduced_ = false;
}

engine::Routine PowerUp::PowerUpTimeMan(int t) {
    co_await Seconds(static_cast<float>(t));
    // Emptied first, so that ResetPowerUp does not stop the very routine that is calling it.
    timeOut_ = {};
    SetActivated(false);
    PowerUpTime = 0;
    StartTime = 0;
    timeReduced_ = false;
    ResetPowerUp();
    ResetAllPower();
}

void PowerUp::SetTimerText(float seconds) {
    if (GameObject* ui = TimerUi.get())
        if (Text* text = ui->GetComponent<Text>()) text->text = CountdownText(seconds);
}

void PowerUp::ShowTimer(bool shown) {
    if (GameObject* ui = TimerUi.get())
        if (Text* text = ui->GetComponent<Text>()) text->enabled = shown;
}

void PowerUp::ResetPowerUp() {
    SetActivated(false);
    // A tick stopped below never gets to clear this flag itself, and left set it would keep the
    // next flight's countdown from starting.
    timeReduced_ = false;
    Instantiated = false;
    // A flight ended before its time (a restart) leaves no time-out, tick or burst
    // behind to cut a later flight short; at the time-out the last bursts still leave.
    if (timeOut_.valid()) {
        StopRoutine(timeOut_);
        timeOut_ = {};
        CancelScheduled(kBurst);
    }
    StopRoutine(tick_);
    Show(GarudaVahana, false);
    if (RigidBody* body = PlayerBody()) body->useGravity = true;
    // Removes the tilt left from the flight, and the heading with it.
    if (GameObject* player = Player.get()) player->transform().SetLocalEulerAngles(Vec3(0.0f));
    if (Animator* a = Player.get() ? Player.get()->GetComponent<Animator>() : nullptr) a->SetBool("GarudaPowerUp", false);
    // Pots counted before or during this flight do not help toward the next one.
    PowerUpFlags::Of(engine()).activationScore = 0;
    ShowTimer(false);
    // One more than the flight length, because a tick subtracts before it shows: with 30,
    // StartTime is 31 and the first tick shows 00:30.
    StartTime = static_cast<float>(MaxPowerUpTime) + 1;
    PowerUpTime = MaxPowerUpTime;
}

// Gives control back to walking by undoing the switches made in OnPhysicsStep. ResetPowerUp alone
// leaves the flight mode, camera and sticks in place, so ending a flight takes both calls.
void PowerUp::ResetAllPower() {
    Show(TouchFiled, true);
    Show(Rjoystick, false);
    Show(Ljoystick, true);
    if (ThirdPersonCamera* cam = TppCam.get()) cam->states = CurrentState::Normal;
    if (GameObject* left = Ljoystick.get())
        if (Joystick* stick = left->GetComponent<Joystick>()) stick->axisOptions = AxisOptions::Both;
    PlayerMovement* movement = Player.get() ? Player.get()->GetComponent<PlayerMovement>() : nullptr;
    if (movement) movement->Movements = CurrentMov::Normal;
}

}  // namespace game
