/*
 * Fills the global type registry with the media components: their names, fields, properties and
 * callable operations. The strings are the names by which data refers to the members, so renaming
 * one breaks data that uses the old name, while renaming the C++ member does not.
 */
#include "platform/media/media_types.hpp"

#include "platform/media/animator.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/media/light.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/media/particle_burst.hpp"

namespace engine {

void RegisterMediaTypes() {
    auto& registry = TypeRegistry::Global();

    // Volume is a property so that a write goes through SetVolume, which clamps it and refuses
    // NaN. "isPlaying" and "time" are plain fields: writing them does not run Play or SetTime.
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Field("isPlaying", &AudioSource::playing_)
        .Field("paused", &AudioSource::paused_)
        .Field("time", &AudioSource::time_)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause);

    // "parameters" and "clips" hold structured values, which the codecs in media_codecs.hpp
    // convert.
    registry.Register<Animator>("Animator")
        .Field("parameters", &Animator::parameters)
        .Field("states", &Animator::states)
        .Field("state", &Animator::state_)
        .Field("clips", &Animator::clips)
        .Op("Play", &Animator::Play)
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger)
        .Op("ResetParameters", &Animator::ResetParameters);

    registry.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture);

    // "isPlaying" and "time" map straight to the private members, while Play and Stop are offered
    // as operations.
    registry.Register<ParticleBurst>("ParticleBurst")
        .Field("duration", &ParticleBurst::duration)
        .Field("playOnAwake", &ParticleBurst::playOnAwake)
        .Field("removeWhenDone", &ParticleBurst::removeWhenDone)
        .Field("count", &ParticleBurst::count)
        .Field("speed", &ParticleBurst::speed)
        .Field("size", &ParticleBurst::size)
        .Field("color", &ParticleBurst::color)
        .Field("isPlaying", &ParticleBurst::playing_)
        .Field("time", &ParticleBurst::time_)
        .Op("Play", &ParticleBurst::Play)
        .Op("Stop", &ParticleBurst::Stop);

    // The name differs from the member here: `type` is registered as "lightType".
    registry.Register<Light>("Light")
        .Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range);
}

}  // namespace engine
