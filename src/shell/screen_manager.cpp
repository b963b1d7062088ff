/*
 * Serves a scene's menus: OnStart fills in missing settings, fixes the orientation and applies the
 * stored volume, OnFrame answers a press with a particle burst, and the other operations wait for
 * calls from scene actions or components. The settings store is the state shared with the other
 * screens: UpdateSound only reads the volume, so a caller must store it first. Platform services
 * are looked up at each use, and a missing one is skipped or replaced by a fallback.
 */
#include "shell/screen_manager.hpp"

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/application.hpp"
#include "platform/device/device.hpp"
#include "platform/device/screen_orientation.hpp"
#include "platform/input/input.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/clock_text.hpp"
#include "shell/prefs.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(ScreenManager, engine::Component, "ScreenManager");

void ScreenManager::Describe(engine::TypeBuilder<ScreenManager>& type) {
    type.Field("stars", &ScreenManager::stars)
        .Field("canvas", &ScreenManager::canvas)
        .Field("nameText", &ScreenManager::nameText)
        .Field("emailText", &ScreenManager::emailText)
        .Field("portrait", &ScreenManager::portrait)
        .Op("StartLevel", &ScreenManager::StartLevel)
        .Op("Reset", &ScreenManager::Reset)
        .Op("Quit", &ScreenManager::Quit)
        .Op("OpenSite", &ScreenManager::OpenSite)
        .Op("Vibrate", &ScreenManager::Vibrate)
        .Op("ButtonSound", &ScreenManager::ButtonSound)
        .Op("UpdateSound", &ScreenManager::UpdateSound);
}

// A fixed layout size chosen by orientation, not the real screen's; MakeParticles spreads taps
// over it.
Vec2 ScreenManager::GetSize() const { return portrait ? Vec2(1080, 1920) : Vec2(1920, 1080); }

void ScreenManager::OnStart() {
    SettingsStore& prefs = Prefs(engine());
    // Only missing keys are filled, so a stored volume of 0 survives. This must come before
    // UpdateSound, which reads the volume.
    if (!prefs.HasKey("volume")) prefs.SetFloat("volume", 1.0f);
    if (!prefs.HasKey("sensitivity")) prefs.SetFloat("sensitivity", 5.0f);
    if (Text* t = nameText.get()) t->text = "Teams";
    if (Text* t = emailText.get()) t->text = "";
    FixOrientation();
    UpdateSound();
}

void ScreenManager::FixOrientation() {
    ScreenOrientation* screen = ScreenOrientation::Of(engine());
    if (!screen) return;
    // The permitted directions are set before the orientation, so that auto-rotation starts with
    // the right set.
    screen->SetAutorotateToPortrait(portrait);
    screen->SetAutorotateToPortraitUpsideDown(false);
    screen->SetAutorotateToLandscapeLeft(!portrait);
    screen->SetAutorotateToLandscapeRight(!portrait);
    if (portrait) {
        screen->SetOrientation(Orientation::Portrait);
        return;
    }
    // A screen still in portrait is first turned to landscape; auto-rotation then takes over with
    // only the two landscape sides allowed. One already in landscape skips the forced turn.
    Orientation now = screen->orientation();
    if (now == Orientation::Portrait || now == Orientation::PortraitUpsideDown)
        screen->SetOrientation(Orientation::LandscapeRight);
    screen->SetOrientation(Orientation::AutoRotation);
}

void ScreenManager::OnFrame() {
    Input* input = Input::Of(engine());
    if (!input) return;
    bool touched = false;
    // Touches and the mouse button fold into one flag, so a frame makes at most one burst, placed
    // at the mouse position, however many fingers land.
    for (const Touch& t : input->touches())
        if (t.phase == TouchPhase::Began) touched = true;
    if (input->GetMouseButtonDown(0) || touched) MakeParticles(input->mousePosition(), stars.get());
}

void ScreenManager::StartLevel(std::string level) { engine().Load(level); }

void ScreenManager::Reset() {
    int index = engine().buildList().IndexOf(scene().name());
    engine().Load(index);
}

void ScreenManager::Quit() {
    if (Application* app = Application::Of(engine())) app->Quit();
    else engine().Quit();
}

void ScreenManager::OpenSite(std::string url) {
    if (Application* app = Application::Of(engine())) app->OpenURL(url);
    else engine().log().Error("OpenSite: no application service to open " + url);
}

void ScreenManager::MakeParticles(Vec2 pos, GameObject* particles) {
    if (!particles) return;
    GameObject* parentObject = canvas.get() ? canvas.get() : &gameObject();
    Transform& parent = parentObject->transform();
    GameObject* clone = Instantiate(*particles, &parent);
    if (!clone) return;
    Vec3 viewport;
    // Both branches give the tap as a fraction of the screen; without a camera the pixels are
    // divided by the screen size, or by the default size when there is no screen service.
    if (Camera* cam = Camera::main(engine())) {
        viewport = cam->ScreenToViewportPoint(Vec3(pos, 0));
    } else {
        Screen* screen = Screen::Of(engine());
        float w = screen ? static_cast<float>(screen->width()) : Screen::kDefaultWidth;
        float h = screen ? static_cast<float>(screen->height()) : Screen::kDefaultHeight;
        viewport = Vec3(pos.x / w, pos.y / h, 0);
    }
    Vec2 size = GetSize();
    // The middle of the screen becomes the parent's origin. In portrait, a tap at viewport (0.75,
    // 0.5) lands at x = 0.25 * 1080 = 270, y = 0.
    clone->transform().SetLocalPosition(Vec3((viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y, 0));
    // The x scales alone decide the size: a template of 0.5 under a parent of 2 gets 1.
    float s = clone->transform().localScale().x * parent.localScale().x;
    clone->transform().SetLocalScale(Vec3(s));
    // The delayed removal lets the burst play out and keeps clones from piling up tap after tap.
    scene().Remove(*clone, 1.5f);
}

void ScreenManager::Vibrate() {
    engine().log().Info("Vibrate");
    if (Device* device = Device::Of(engine())) device->Vibrate();
}

void ScreenManager::ButtonSound() {
    engine().log().Info("Sound");
    if (auto* source = GetComponent<AudioSource>()) source->Play();
}

std::string ScreenManager::TimeToString(float time) { return ClockText(time); }

void ScreenManager::UpdateSound() {
    // The volume acts as a switch here: 0.5 and above sounds, anything below mutes, and the
    // sources' own volumes are left alone.
    bool mute = Prefs(engine()).GetFloat("volume") < 0.5f;
    // Reaches the sources that exist now; one created later keeps its own mute flag until the next
    // call.
    for (GameObject* root : scene().rootObjects())
        for (AudioSource* source : root->GetComponentsInChildren<AudioSource>(true)) source->mute = mute;
}

}  // namespace game
