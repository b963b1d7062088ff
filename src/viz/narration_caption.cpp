/*
 * Shows the words of a playing narration sentence by sentence. On each late frame OnLateFrame
 * hides the plate if nothing should be shown; otherwise Read makes sure that sentences_ belongs to
 * the current clip, LineAt picks a sentence from the playback position, and Show puts it on
 * screen. The file is read and split once per change of clip, while the picking is repeated each
 * frame.
 */
#include "viz/narration_caption.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/regular_file.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/captions_toggle.hpp"

namespace game {

SPROUT_REGISTER_TYPE(NarrationCaption, engine::Component, "NarrationCaption");

void NarrationCaption::Describe(engine::TypeBuilder<NarrationCaption>& type) {
    type.Field("narration", &NarrationCaption::narration)
        .Field("line", &NarrationCaption::line)
        .Field("plate", &NarrationCaption::plate);
}

std::vector<std::string> NarrationCaption::Sentences(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    // A sentence longer than a caption line holds is cut after a comma, or else between
    // words, into parts of at most kLongest letters.
    auto add = [&](std::string sentence) {
        while (sentence.size() > kLongest) {
            // Searching from kLongest - 1 leaves room for the comma: at index 79 it makes a part
            // of exactly 80. A comma in the first third is passed over, as it would leave a very
            // short caption. In a 100-letter sentence with its last usable comma at 40, the first
            // part has 41 letters and the rest starts at 42.
            std::size_t cut = sentence.rfind(", ", kLongest - 1);
            std::size_t next = cut + 2;
            if (cut == std::string::npos || cut < kLongest / 3) {
                // A space at index 80 still gives a part of 80, because the space itself is
                // dropped.
                cut = sentence.rfind(' ', kLongest);
                next = cut + 1;
                if (cut == std::string::npos || cut == 0) break;  // one word longer than a line
            } else {
                ++cut;  // the comma stays with its part
            }
            out.push_back(sentence.substr(0, cut));
            sentence.erase(0, next);
        }
        if (!sentence.empty()) out.push_back(std::move(sentence));
    };
    // Hands over the collected sentence and empties the buffer for the next one; a buffer of
    // nothing but spaces adds no sentence.
    auto finish = [&] {
        while (!current.empty() && current.back() == ' ') current.pop_back();
        if (!current.empty()) add(current);
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        // Runs of spaces shrink to one and leading ones vanish, so line breaks in the file do not
        // count as letters in the timing.
        if (c == ' ' && (current.empty() || current.back() == ' ')) continue;
        current += c;
        const bool end = c == '.' || c == '!' || c == '?';
        // A mark inside a word or number, as in "3.5", does not end the sentence.
        if (end && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n')) finish();
    }
    // Keeps a last sentence that has no closing mark.
    finish();
    return out;
}

// Maps the time to a letter position and returns the sentence that covers it. With sentences of 30
// and 10 letters in an 8-second clip, second 5 is letter 25 and gives the first, while second 6 is
// letter 30 and gives the second. At exactly the clip's end no sentence passes the test, so the
// last one is returned.
std::string NarrationCaption::LineAt(const std::vector<std::string>& sentences, float seconds, float length) {
    if (sentences.empty() || !(length > 0) || seconds < 0 || seconds > length) return {};
    std::size_t letters = 0;
    for (const std::string& s : sentences) letters += s.size();
    const double at = static_cast<double>(seconds) / length * static_cast<double>(letters);
    double passed = 0;
    for (const std::string& s : sentences) {
        passed += static_cast<double>(s.size());
        if (at < passed) return s;
    }
    return sentences.back();
}

void NarrationCaption::Read(engine::AudioSource& source) {
    if (read_ && readFor_ == source.clip.path) return;
    // Noted before the file is opened, so a failed read is logged once and not repeated on each
    // frame.
    read_ = true;
    readFor_ = source.clip.path;
    sentences_.clear();
    std::string path = readFor_;
    // Only a dot in the file name counts as the start of an extension: "sounds/v1.2/intro" keeps
    // its folder name and becomes "sounds/v1.2/intro.txt".
    if (const auto dot = path.rfind('.'); dot != std::string::npos && path.find('/', dot) == std::string::npos)
        path.erase(dot);
    path += ".txt";
    engine::ContentFolder* content = engine::ContentFolder::Of(engine());
    std::filesystem::path file;
    std::string error, words;
    if (!content || !content->Resolve(path, file, error)) {
        engine().log().Warning("NarrationCaption on '" + gameObject().path() + "': " + path + ": " +
                               (content ? error : "there is no content folder") + "; no captions");
        return;
    }
    switch (engine::ReadRegularFile(file, 1u << 20, words, error)) {
        case engine::FileRead::Read:
            sentences_ = Sentences(words);
            break;
        case engine::FileRead::Missing:
            engine().log().Warning("NarrationCaption on '" + gameObject().path() + "': " + path +
                                   ": no such file; no captions");
            break;
        case engine::FileRead::Failed:
            engine().log().Warning("NarrationCaption on '" + gameObject().path() + "': " + path + ": " + error +
                                   "; no captions");
            break;
    }
}

// An empty text hides the plate and leaves the old words in the line. State and text are compared
// first, so an unchanged caption causes no writes.
void NarrationCaption::Show(const std::string& text) {
    if (engine::GameObject* p = plate.get())
        if (p->activeSelf() != !text.empty()) p->SetActive(!text.empty());
    if (engine::Text* t = line.get())
        if (!text.empty() && t->text != text) t->text = text;
}

void NarrationCaption::OnLateFrame() {
    engine::AudioSource* source = narration.get();
    if (!source || !source->isPlaying() || !CaptionsWanted(engine())) {
        Show({});
        return;
    }
    // Must come before LineAt, which would otherwise use the sentences of the previous clip. After
    // a failed read the list is empty, LineAt returns nothing and the plate stays hidden.
    Read(*source);
    Show(LineAt(sentences_, source->time(), source->clipLength()));
}

}  // namespace game
