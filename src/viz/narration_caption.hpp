#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/ui/text.hpp"

namespace game {

// The caption line of a scene's narration. While the narration plays and captions are
// wanted (the settings key "captions"), `plate` shows and `line` holds the sentence
// being spoken; otherwise the plate is hidden. The words are those the narration was
// spoken from: a text file beside the sound, the clip's name with ".txt"
// (sounds/garden_narration.wav → sounds/garden_narration.txt). Each sentence gets a
// share of the clip as long as its share of the letters, so a replay starts the
// captions over with the sound.
class NarrationCaption : public engine::Component {
public:
    engine::Ref<engine::AudioSource> narration;
    engine::Ref<engine::Text> line;
    engine::Ref<engine::GameObject> plate;

    // The longest caption: two lines of the caption plate.
    static constexpr std::size_t kLongest = 80;
    // The sentences of a caption text, in order; a long one in parts of at most kLongest.
    static std::vector<std::string> Sentences(std::string_view text);
    // The sentence spoken `seconds` into a clip `length` seconds long; empty outside it.
    static std::string LineAt(const std::vector<std::string>& sentences, float seconds, float length);

    static void Describe(engine::TypeBuilder<NarrationCaption>& type);

    void OnLateFrame() override;

private:
    void Read(engine::AudioSource& source);
    void Show(const std::string& text);

    std::vector<std::string> sentences_;
    std::string readFor_;  // the clip the sentences were read for
    bool read_ = false;
};

}  // namespace game
