/*
 * Enters the shell's components in the global type registry, each under a string name with its
 * fields and operations as pairs of name and member. ScreenManager, Timer, Scroll and
 * OptionsScreen list the same names in their own Describe methods, so a renamed or added entry
 * concerns both places. No lookup comes first, so each call runs every registration again.
 */
#include "shell/shell_types.hpp"

#include "platform/scenefile/type_registry.hpp"
#include "shell/options_screen.hpp"
#include "shell/screen_manager.hpp"
#include "shell/scroll.hpp"
#include "shell/timer.hpp"
#include "shell/version.hpp"

namespace game {

void RegisterShellTypes() {
    auto& registry = engine::TypeRegistry::Global();
    // MakeParticles, GetSize and TimeToString are not listed as operations, so they are reached
    // from C++ only.
    registry.Register<ScreenManager>("ScreenManager")
        .Field("stars", &ScreenManager::stars)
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
    // Registered by name alone, with no field or operation to set or call through this entry.
    registry.Register<Version>("Version");
    // script has to be set for the timer to do its work: without it OnCreate logs an error and
    // loads nothing.
    registry.Register<Timer>("Timer").Field("script", &Timer::script).Field("skip", &Timer::skip);
    // "_displayPos", "_pos", "prevPos", "moved" and "currentSelectedLevel" name running state,
    // which Scroll::OnStart sets anew; the others are settings that it leaves alone.
    registry.Register<Scroll>("Scroll")
        .Field("script", &Scroll::script)
        .Field("sensitivity", &Scroll::sensitivity)
        .Field("speed", &Scroll::speed)
        .Field("snapDelay", &Scroll::snapDelay)
        .Field("edgeError", &Scroll::edgeError)
        .Field("distance", &Scroll::distance)
        .Field("minScale", &Scroll::minScale)
        .Field("maxScale", &Scroll::maxScale)
        .Field("games", &Scroll::games)
        .Field("viz", &Scroll::viz)
        .Field("currentSelectedLevel", &Scroll::currentSelectedLevel)
        .Field("_displayPos", &Scroll::_displayPos)
        .Field("_pos", &Scroll::_pos)
        .Field("prevPos", &Scroll::prevPos)
        .Field("moved", &Scroll::moved);
    // OptionsScreen::OnStart reassigns screenScript, so a value given through that field lasts
    // only until then.
    registry.Register<OptionsScreen>("OptionsScreen")
        .Field("sensitivitySlider", &OptionsScreen::sensitivitySlider)
        .Field("sensitivityText", &OptionsScreen::sensitivityText)
        .Field("soundText", &OptionsScreen::soundText)
        .Field("crossLine", &OptionsScreen::crossLine)
        .Field("SoundOffImg", &OptionsScreen::SoundOffImg)
        .Field("SoundOnImg", &OptionsScreen::SoundOnImg)
        .Field("screenScript", &OptionsScreen::screenScript)
        .Op("ChangeSensitivity", &OptionsScreen::ChangeSensitivity)
        .Op("SoundOn", &OptionsScreen::SoundOn)
        .Op("SoundOff", &OptionsScreen::SoundOff);
}

}  // namespace game
