// Narration captions: the sentence being spoken, shown while the narration plays and
// captions are wanted, from the text file beside the sound.

#include <gtest/gtest.h>

#include "platform/core/test_engine.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/media/wav_writer.hpp"
#include "platform/settings/scratch_dir.hpp"
#include "platform/ui/text.hpp"
#include "shell/captions_toggle.hpp"
#include "shell/prefs.hpp"
#include "viz/narration_caption.hpp"

namespace game {
namespace {

using engine::testkit::kFrameTime;

TEST(NarrationCaptionText, SplitsIntoSentences) {
    using S = std::vector<std::string>;
    struct Case {
        const char* text;
        S sentences;
    };
    // A sentence with more characters than fit is cut at the last comma that fits: the 101
    // characters about the farmers split into 32, up to "tomatoes,", and 68. Without a comma the
    // last space that fits is used, 80 characters in for the door. A single long word has no such
    // place and stays whole.
    const Case cases[] = {
        {"Welcome to the garden. Plants need water!  Do they?", S{"Welcome to the garden.", "Plants need water!", "Do they?"}},
        {"One line\nrunning on. Two.\n", S{"One line running on.", "Two."}},
        {"No stop at the end", S{"No stop at the end"}},
        {"3.5 metres tall. Yes.", S{"3.5 metres tall.", "Yes."}},  // a point inside a number is no end
        {"", S{}},
        {"   \n ", S{}},
        // Longer than a caption holds: after a comma, or else between words.
        {"Farmers bring carrots, tomatoes, potatoes and pumpkins from their fields and sell them at the stalls.",
         S{"Farmers bring carrots, tomatoes,", "potatoes and pumpkins from their fields and sell them at the stalls."}},
        {"Walk up to the door and it opens for you and then you can walk right in and look at the golden star.",
         S{"Walk up to the door and it opens for you and then you can walk right in and look", "at the golden star."}},
        {"The shopkeeper weighs what you buy on a pair of scales, and both pans hold the same weight.",
         S{"The shopkeeper weighs what you buy on a pair of scales,", "and both pans hold the same weight."}},
        {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
         S{"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa."}},
    };
    for (const Case& c : cases) EXPECT_EQ(NarrationCaption::Sentences(c.text), c.sentences) << c.text;
}

TEST(NarrationCaptionText, EachSentenceHoldsItsShareOfTheClip) {
    // 10 and 30 letters over 4 seconds: the first for 1 s, the second for 3 s.
    const std::vector<std::string> s{"aaaaaaaaa.", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbb."};
    // LineAt takes the sentences, the seconds into the clip and the clip's length. The full stop
    // counts as a letter: 9 a's and the point make the 10, so the change comes at 4 * 10 / 40 = 1
    // s.
    EXPECT_EQ(NarrationCaption::LineAt(s, 0, 4), s[0]);
    EXPECT_EQ(NarrationCaption::LineAt(s, 0.99f, 4), s[0]);
    EXPECT_EQ(NarrationCaption::LineAt(s, 1.01f, 4), s[1]);
    // The end itself still belongs to the last sentence; past it, or before 0, the result is an
    // empty string.
    EXPECT_EQ(NarrationCaption::LineAt(s, 4, 4), s[1]);
    EXPECT_EQ(NarrationCaption::LineAt(s, 4.1f, 4), "");
    EXPECT_EQ(NarrationCaption::LineAt(s, -0.1f, 4), "");
    EXPECT_EQ(NarrationCaption::LineAt(s, 1, 0), "") << "a clip of no length shows nothing";
    EXPECT_EQ(NarrationCaption::LineAt({}, 1, 4), "");
}

// A one-second narration (100 frames at 100 Hz) with two sentences of equal length
// beside it, a caption plate with its line, and the narration's source.
class NarrationCaptionTest : public engine::testkit::EngineTest {
protected:
    NarrationCaptionTest() {
        engine::test::Wav({1, 1, 100, 16, 100}).WriteTo(content / "sounds/tour.wav");
        // The text lies beside the sound under the same name with .txt in place of .wav, which is
        // how the caption finds it. Its sentences have 16 and 15 characters, so over one second
        // the line changes at 16/31, about 0.52 s.
        engine::test::WriteText(content / "sounds/tour.txt", "First part here.\nSecond one now.\n");
        // Added before a scene is loaded, so that clip paths such as sounds/tour.wav resolve
        // inside the scratch folder.
        engine.AddModule(std::make_unique<engine::ContentFolder>(content.path()));
    }

    void Build(const std::string& clip = "sounds/tour.wav") {
        Load([&](engine::Scene& s) {
            auto& speaker = s.CreateObject("Narration");
            sound = &speaker.AddComponent<engine::AudioSource>();
            sound->clip.path = clip;
            // Off, so that the test decides when the narration starts and can first see the plate
            // hidden.
            sound->playOnAwake = false;
            auto& caption = s.CreateObject("Caption");
            // The component goes on the parent and the line under the plate: hiding the plate
            // hides the text with it, yet leaves the object that must show it again active.
            plate = &s.CreateObject("Plate", &caption.transform());
            plate->SetActive(false);
            auto& lineObject = s.CreateObject("Line", &plate->transform());
            line = &lineObject.AddComponent<engine::Text>();
            auto& c = caption.AddComponent<NarrationCaption>();
            c.narration = engine::RefOf(sound);
            c.line = engine::RefOf(line);
            c.plate = engine::RefOf(plate);
        });
        Frames(1);
    }

    engine::test::ScratchDir content;
    engine::AudioSource* sound = nullptr;
    engine::GameObject* plate = nullptr;
    engine::Text* line = nullptr;
};

TEST_F(NarrationCaptionTest, ShowsTheSentenceBeingSpokenWhileTheNarrationPlays) {
    Build();
    EXPECT_FALSE(plate->activeSelf()) << "nothing is said yet";
    sound->Play();
    Frames(1);
    EXPECT_TRUE(plate->activeSelf());
    EXPECT_EQ(line->text, "First part here.");
    // 31 frames of 0.02 s have passed since Play, beyond the change at about 0.52 s.
    Frames(30);  // 0.62 s in
    EXPECT_EQ(line->text, "Second one now.");
    EXPECT_TRUE(plate->activeSelf());
}

TEST_F(NarrationCaptionTest, HidesWhenTheNarrationEnds) {
    Build();
    sound->Play();
    // 45 frames are 0.9 s, inside the one-second clip; the next 10 bring it to 1.1 s. The plate
    // must go by itself, with no call to Stop.
    Frames(45);
    EXPECT_TRUE(plate->activeSelf());
    Frames(10);  // past the one second
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(plate->activeSelf());
}

TEST_F(NarrationCaptionTest, HidesWhenTheNarrationIsStopped) {
    Build();
    sound->Play();
    Frames(5);
    sound->Stop();
    Frames(1);
    EXPECT_FALSE(plate->activeSelf());
}

TEST_F(NarrationCaptionTest, AReplayStartsTheCaptionsOver) {
    Build();
    sound->Play();
    // 0.7 s in, so the second sentence is up. Playing again sets the source back to the start, and
    // one frame later, at 0.02 s, the caption must follow it back and not carry on from where it
    // was.
    Frames(35);
    EXPECT_EQ(line->text, "Second one now.");
    sound->Play();
    Frames(1);
    EXPECT_EQ(line->text, "First part here.");
    EXPECT_TRUE(plate->activeSelf());
}

TEST_F(NarrationCaptionTest, StayHiddenWhileCaptionsAreSwitchedOff) {
    Build();
    SetCaptionsWanted(engine, false);
    sound->Play();
    Frames(3);
    EXPECT_FALSE(plate->activeSelf());
    // The plate appears one frame after the switch, so the setting has to be read while the
    // narration runs and not just when it starts.
    SetCaptionsWanted(engine, true);
    Frames(1);
    EXPECT_TRUE(plate->activeSelf()) << "switched on mid-narration, the caption comes at once";
}

TEST_F(NarrationCaptionTest, ANarrationWithoutItsTextWarnsOnceAndShowsNothing) {
    // This sound gets no quiet.txt beside it. Five frames of playing leave one warning, so the
    // failed read is not reported again on later frames; the message names the object and the
    // text's path.
    engine::test::Wav({1, 1, 100, 16, 100}).WriteTo(content / "sounds/quiet.wav");
    Build("sounds/quiet.wav");
    sound->Play();
    Frames(5);
    EXPECT_FALSE(plate->activeSelf());
    const auto warnings = engine.log().Lines(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "NarrationCaption on 'Caption': sounds/quiet.txt: no such file; no captions");
}

class CaptionsSettingTest : public engine::testkit::EngineTest {};

TEST_F(CaptionsSettingTest, CaptionsAreOnUntilSwitchedOffAndTheChoiceIsStored) {
    EXPECT_TRUE(CaptionsWanted(engine)) << "a new player sees captions";
    engine::Text* label = nullptr;
    CaptionsToggle* toggle = nullptr;
    Load([&](engine::Scene& s) {
        auto& button = s.CreateObject("Captions");
        label = &s.CreateObject("Label", &button.transform()).AddComponent<engine::Text>();
        toggle = &button.AddComponent<CaptionsToggle>();
        toggle->label = engine::RefOf(label);
    });
    Frames(1);
    EXPECT_EQ(label->text, "Captions: On");
    // No frame runs between the call and the checks: Toggle changes the label and the stored
    // number at once. CaptionsWanted goes by that number, 0 for off and 1 for on.
    toggle->Toggle();
    EXPECT_EQ(label->text, "Captions: Off");
    EXPECT_TRUE(Prefs(engine).HasKey("captions"));
    EXPECT_EQ(Prefs(engine).GetInt("captions"), 0);
    EXPECT_FALSE(CaptionsWanted(engine));
    toggle->CaptionsOn();
    EXPECT_EQ(Prefs(engine).GetInt("captions"), 1);
    EXPECT_EQ(label->text, "Captions: On");
    toggle->CaptionsOff();
    EXPECT_EQ(label->text, "Captions: Off");
    // Another value than 0 reads as on, as a hand-edited file might hold.
    Prefs(engine).SetInt("captions", 7);
    EXPECT_TRUE(CaptionsWanted(engine));
}

}  // namespace
}  // namespace game
