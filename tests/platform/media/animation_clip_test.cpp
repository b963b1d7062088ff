// Clips of keyframed local transforms, driven by an animator's bool, trigger, int and float
// parameters: reading them from scene data, sampling, playing, releasing, looping.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/test_engine.hpp"
#include "platform/media/animator.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {
namespace {

// Clips hold no object references, asset checks or action lists of their own, so this context
// resolves a JSON null to null, refuses any other reference or action list, and accepts every
// asset path.
class NoReferences : public FieldReadContext {
public:
    bool ResolveObject(const Json& v, GameObject*& out, FieldError&) override {
        out = nullptr;
        return v.is_null();
    }
    bool ResolveComponent(const Json& v, const TypeInfo&, Component*& out, FieldError&) override {
        out = nullptr;
        return v.is_null();
    }
    bool CheckAssetPath(const std::string&, FieldError&) override { return true; }
    bool ReadActions(const Json&, ActionList&, FieldError&) override { return false; }
};

// The clips field of an Animator read from JSON: the problem ("where: what"), or "".
std::string ReadClips(const Json& clips, Animator& into) {
    // Find's result is dereferenced unchecked on the next line, so the types have to be in the
    // registry before it.
    engine::RegisterQueuedTypes();
    const FieldInfo* field = TypeRegistry::Global().Find("Animator")->FindField("clips");
    NoReferences context;
    FieldError e;
    // The error's where part starts with a slash, so prefixing the field name gives a full path
    // such as "clips/0/name: ...". An empty result means success.
    return field->read(into, clips, context, e) ? std::string() : "clips" + e.where + ": " + e.message;
}

// A door that swings from 0 to -90 degrees about y over one second, and a second key at
// half a second for the position, on a hinge below the animator.
const char* kDoor = R"([{"name": "Open", "parameter": "open", "length": 1,
    "tracks": [{"path": "Hinge/Door", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, -90, 0]}],
                "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]}]}]}])";

TEST(AnimationClipReading, ReadsEveryPartAndWritesItBack) {
    Animator a;
    // The values for when, loop and release all differ from their defaults, so a key that is
    // ignored while reading shows up below.
    ASSERT_EQ(ReadClips(Json::parse(R"([{"name": "Swing", "parameter": "ring", "when": false, "length": 2,
        "loop": true, "release": "rewind",
        "tracks": [{"path": "", "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [2, 2, 2]}]}]}])"),
                        a),
              "");
    ASSERT_EQ(a.clips.size(), 1u);
    const AnimationClip& c = a.clips[0];
    EXPECT_EQ(c.name, "Swing");
    EXPECT_EQ(c.parameter, "ring");
    EXPECT_FALSE(c.when);
    EXPECT_FLOAT_EQ(c.length, 2);
    EXPECT_TRUE(c.loop);
    EXPECT_EQ(c.release, ClipRelease::Rewind);
    ASSERT_EQ(c.tracks.size(), 1u);
    EXPECT_TRUE(c.tracks[0].position.empty());
    EXPECT_EQ(c.tracks[0].scale[1].value, Vec3(2));

    // kDoor leaves out when, loop and release, which makes it the test of their defaults.
    Animator defaults;
    ASSERT_EQ(ReadClips(Json::parse(kDoor), defaults), "");
    EXPECT_TRUE(defaults.clips[0].when);
    EXPECT_FALSE(defaults.clips[0].loop);
    EXPECT_EQ(defaults.clips[0].release, ClipRelease::Reverse);

    // What a dump writes reads back as the same clip.
    const FieldInfo* field = TypeRegistry::Global().Find("Animator")->FindField("clips");
    // Tracks name their targets by path strings, so writing clips needs no object path and null
    // will do.
    class Paths : public FieldWriteContext {
        Json ObjectPath(const GameObject*) override { return nullptr; }
    } paths;
    Json written = field->write(a, paths);
    EXPECT_EQ(written[0]["release"], "rewind");
    // Playback state is written along with the clip's definition. This clip has not run, so it
    // stands at time 0 and is not playing.
    EXPECT_EQ(written[0]["time"], 0.0);
    EXPECT_EQ(written[0]["playing"], false);
    Animator again;
    ASSERT_EQ(ReadClips(written, again), "");
    // Comparing the two dumps covers each key the writer emits, time and playing included.
    EXPECT_EQ(field->write(again, paths), written);
}

TEST(AnimationClipReading, BadClipsSayWhereAndWhat) {
    // Each entry breaks one rule, and says is the part of the message that must appear. A missing
    // key is reported at the clip, track or key that lacks it, a bad value or unknown key at its
    // own path: no name gives "clips/0", an empty name "clips/0/name". Key times must rise
    // strictly, so 0.5 followed by 0.5 is refused, and neither a key's time nor the clip's saved
    // time may pass the length.
    const struct {
        const char* json;
        const char* says;
    } cases[] = {
        {R"(["Open"])", "clips/0: expected animation clip"},
        {R"([{"parameter": "open", "length": 1, "tracks": []}])", "clips/0: an animation clip needs a name"},
        {R"([{"name": "", "parameter": "open", "length": 1, "tracks": []}])", "clips/0/name: the clip's name is empty"},
        {R"([{"name": "A", "length": 1, "tracks": []}])", "needs a parameter"},
        {R"([{"name": "A", "parameter": "open", "length": 0, "tracks": []}])", "clips/0/length: clip 'A' needs a length above 0"},
        {R"([{"name": "A", "parameter": "open", "length": -1, "tracks": []}])", "clips/0/length"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "tracks": [], "lenght": 2}])", "clips/0/lenght: unknown key"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "release": "bounce", "tracks": []}])", "clips/0/release"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "tracks": [{"path": "Door"}]}])",
         "clips/0/tracks/0: a track needs keys"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "tracks": [{"path": "Door", "rotation": []}]}])",
         "clips/0/tracks/0/rotation: expected a non-empty array of keys"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "tracks": [{"path": "Door", "rotation": [{"time": 0, "value": [0, 0]}]}]}])",
         "clips/0/tracks/0/rotation/0/value"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "tracks": [{"path": "Door", "rotation": [{"time": 2, "value": [0, 0, 0]}]}]}])",
         "clips/0/tracks/0/rotation/0/time: the key's time 2 is outside the clip"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "tracks": [{"path": "Door", "scale": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 2]}]}]}])",
         "clips/0/tracks/0/scale/1/time: keys must be in ascending time"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "tracks": [{"path": "Door", "scale": [{"value": [1, 1, 1]}]}]}])",
         "clips/0/tracks/0/scale/0: a key needs a time and a value"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "tracks": [{"path": "Door", "colour": []}]}])",
         "clips/0/tracks/0/colour: unknown key"},
        {R"([{"name": "A", "parameter": "open", "length": 1, "time": 3, "tracks": []}])", "clips/0/time"},
    };
    for (const auto& c : cases) {
        Animator a;
        // A clip that is wrongly accepted gives "", in which nothing is found, so the expectation
        // below fails for it too.
        const std::string problem = ReadClips(Json::parse(c.json), a);
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.json << "\n -> " << problem;
    }
}

TEST(AnimationClipSampling, LinearBetweenKeysAndHeldOutside) {
    // The first key is at 0.5 so that time 0 tests holding before the keys, as 9 does after them.
    // At 0.75 the sample is halfway from 0 to 10 in x, giving 5; at 1.5 it is halfway from 0 to 20
    // in y, giving 10.
    const std::vector<AnimationKey> keys{{0.5f, Vec3(0)}, {1.0f, Vec3(10, 0, 0)}, {2.0f, Vec3(10, 20, 0)}};
    const struct {
        float t;
        Vec3 expected;
    } cases[] = {{0, Vec3(0)},          {0.5f, Vec3(0)},          {0.75f, Vec3(5, 0, 0)},
                 {1, Vec3(10, 0, 0)},   {1.5f, Vec3(10, 10, 0)},  {2, Vec3(10, 20, 0)},
                 {9, Vec3(10, 20, 0)}};
    for (const auto& c : cases) {
        const Vec3 v = SampleKeys(keys, c.t);
        EXPECT_NEAR(glm::length(v - c.expected), 0, 1e-5) << c.t;
    }
    // A lone key has no neighbour to interpolate with, so its value holds at any time.
    EXPECT_EQ(SampleKeys(std::vector<AnimationKey>{{0.3f, Vec3(4)}}, 0.9f), Vec3(4));
}

AnimatorParameter Param(std::string name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

// Build may be called several times in one test. Each call makes new objects and points animator
// and door at them, so pointers copied from an earlier Build must not be used afterwards.
class ClipPlayTest : public testkit::EngineTest {
protected:
    // Model (animator) / Hinge / Door, with the door clip and the given extra clips.
    void Build(const std::string& clipsJson = kDoor, bool openByDefault = false) {
        Load([&](Scene& s) {
            auto& model = s.CreateObject("Model");
            auto& hinge = s.CreateObject("Hinge", &model.transform());
            door = &s.CreateObject("Door", &hinge.transform());
            animator = &model.AddComponent<Animator>();
            auto open = Param("open", AnimatorParameterType::Bool);
            open.defaultBool = openByDefault;
            // Setting the default alone does not change the current value; Reset makes the
            // parameter start at it. Both have to happen before the list below copies open.
            open.Reset();
            animator->parameters = {open, Param("ring", AnimatorParameterType::Trigger),
                                    Param("count", AnimatorParameterType::Int)};
            // A failed ASSERT here returns from the lambda only, so Build and the calling test
            // carry on after it.
            ASSERT_EQ(ReadClips(Json::parse(clipsJson), *animator), "");
        });
    }
    // Euler angles above 180 are mapped to their negative equivalent, so a door at 270 reads as
    // -90 and can be compared with the clip's own key values.
    float Yaw() const {
        float y = door->transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    const AnimationClip& Clip(int i = 0) const { return animator->clips[static_cast<std::size_t>(i)]; }

    Animator* animator = nullptr;
    GameObject* door = nullptr;
};

TEST_F(ClipPlayTest, ABoolParameterPlaysTheClipToItsEndAndHoldsIt) {
    Build();
    Frames(10);
    EXPECT_FLOAT_EQ(Yaw(), 0) << "at rest the scene's pose stands";
    EXPECT_FALSE(Clip().playing);

    animator->SetBool("open", true);
    Frames(25);  // 0.5 s of 0.02 s frames
    EXPECT_TRUE(Clip().playing);
    // Halfway through the one second clip the rotation is half of -90, and the position track has
    // just reached its last key, y = 1.
    EXPECT_NEAR(Clip().time, 0.5f, 1e-5);
    EXPECT_NEAR(Yaw(), -45, 0.01);
    EXPECT_NEAR(door->transform().localPosition().y, 1, 1e-5);
    Frames(25);
    EXPECT_NEAR(Yaw(), -90, 0.01);
    Frames(50);
    EXPECT_NEAR(Yaw(), -90, 0.01) << "held at the end";
    // The time is clamped to the length, not left to run on. The clip stops playing there although
    // the parameter is still true.
    EXPECT_FLOAT_EQ(Clip().time, 1);
    EXPECT_FALSE(Clip().playing);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ClipPlayTest, ReleasingPlaysBackHoldsOrRewindsAsTheClipSays) {
    const struct {
        const char* release;
        float yawAfterQuarterSecond;
        float yawLater;
    } cases[] = {{"reverse", -67.5f, 0}, {"hold", -90, -90}, {"rewind", 0, 0}};
    for (const auto& c : cases) {
        std::string json = kDoor;
        // Replaces the 11 characters of "length": 1 in kDoor with the same text plus a release
        // key, so the three cases differ in nothing else.
        json.replace(json.find("\"length\": 1"), 11, std::string("\"length\": 1, \"release\": \"") + c.release + "\"");
        Build(json);
        animator->SetBool("open", true);
        // 60 frames are 1.2 s, past the clip's end, so each release starts from -90.
        Frames(60);
        animator->SetBool("open", false);
        Frames(12);  // 0.24 s, and the frame that saw the release
        // Playing back for 12 frames leads to -90 * (1 - 0.24) = -68.4, and one frame more to
        // -66.6. The tolerance of 2 around -67.5 takes in both, so the exact frame of the release
        // doesn't matter.
        EXPECT_NEAR(Yaw(), c.yawAfterQuarterSecond, 2.0) << c.release;
        Frames(60);
        EXPECT_NEAR(Yaw(), c.yawLater, 0.01) << c.release;
        EXPECT_FALSE(Clip().playing) << c.release;
    }
}

TEST_F(ClipPlayTest, AClipMovesWithScaledTimeAtAnyFrameRate) {
    for (float dt : {0.01f, 0.02f, 1.0f / 30}) {
        Build();
        animator->SetBool("open", true);
        // Adding 0.5 rounds to the nearest frame count: 60, 30 and 18 frames, each about 0.6 s.
        // The expected yaw uses frames * dt, the time that really passed, and comes to about -54.
        const int frames = static_cast<int>(0.6f / dt + 0.5f);
        Frames(frames, dt);
        EXPECT_NEAR(Yaw(), -90 * frames * dt, 0.05) << dt;
    }
    Build();
    animator->SetBool("open", true);
    // Ten frames bring the door to about -18 degrees, mid-clip, so a clip that kept moving on the
    // paused clock would be noticed.
    Frames(10);
    engine.time().SetTimeScale(0);
    const float paused = Yaw();
    Frames(30);
    EXPECT_FLOAT_EQ(Yaw(), paused) << "a paused clock stops the clip";
}

TEST_F(ClipPlayTest, ALoopWrapsAroundWhileItsParameterHolds) {
    // The parameter is true by default, so the clip starts without a SetBool. Its first and last
    // keys are the same orientation, so only interpolating the angles themselves makes the hinge
    // turn; between the two orientations there would be no movement.
    Build(R"([{"name": "Spin", "parameter": "open", "length": 1, "loop": true,
               "tracks": [{"path": "Hinge", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 360]}]}]}])",
          true);
    Frames(60);  // 1.2 s
    EXPECT_NEAR(Clip().time, 0.2f, 1e-4);
    EXPECT_TRUE(Clip().playing);
    // 1.2 s wraps to 0.2 s, and 0.2 * 360 = 72 degrees. Comparing rotations by the angle between
    // them avoids depending on how Euler angles are read back.
    const Quat expected = Euler(0, 0, 72);
    EXPECT_NEAR(Angle(animator->transform().Find("Hinge")->localRotation(), expected), 0, 0.05);
}

TEST_F(ClipPlayTest, PlaysWhileFalseWhenItsWhenIsFalse) {
    Build(R"([{"name": "Closed", "parameter": "open", "when": false, "length": 1,
               "tracks": [{"path": "Hinge/Door", "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [2, 2, 2]}]}]}])");
    Frames(100);
    EXPECT_NEAR(door->transform().localScale().x, 2, 1e-5);
    // For this clip, setting the parameter to true is the release. With the default of reverse it
    // plays back from scale 2 to 1 within the 2 s that follow.
    animator->SetBool("open", true);
    Frames(100);
    EXPECT_NEAR(door->transform().localScale().x, 1, 1e-5);
}

TEST_F(ClipPlayTest, ATriggerPlaysOnceFromTheStartAndIsConsumed) {
    Build(R"([{"name": "Ring", "parameter": "ring", "length": 0.4,
               "tracks": [{"path": "Hinge/Door", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 0, 30]},
                                                            {"time": 0.4, "value": [0, 0, 0]}]}]}])");
    animator->SetTrigger("ring");
    Frames(10);  // 0.2 s
    // GetBool reads triggers as well. The clip clears the trigger when it starts, which is what
    // lets a later SetTrigger start it again.
    EXPECT_FALSE(animator->GetBool("ring")) << "consumed";
    EXPECT_NEAR(door->transform().localEulerAngles().z, 30, 0.01);
    // At 0.5 s the clip is past its 0.4 s length. It stays at its end: the cleared trigger does
    // not count as a release, so nothing plays in reverse.
    Frames(15);
    EXPECT_FALSE(Clip().playing);
    EXPECT_NEAR(door->transform().localEulerAngles().z, 0, 0.01);
    EXPECT_FLOAT_EQ(Clip().time, 0.4f);

    animator->SetTrigger("ring");
    Frames(5);
    EXPECT_TRUE(Clip().playing) << "set again, it starts over";
    // Five frames give 0.1 s, counted from 0 and not from the 0.4 where the first run ended.
    EXPECT_NEAR(Clip().time, 0.1f, 1e-5);
}

TEST_F(ClipPlayTest, ClipsThatCannotPlaySayWhyOnceAndChangeNothing) {
    Build(R"([{"name": "A", "parameter": "missing", "length": 1, "tracks": [{"path": "Hinge", "scale": [{"time": 0, "value": [3, 3, 3]}]}]},
              {"name": "C", "parameter": "open", "length": 1, "tracks": [{"path": "Hinge/Window", "scale": [{"time": 0, "value": [3, 3, 3]}]},
                                                                     {"path": "Hinge/Door", "scale": [{"time": 1, "value": [5, 5, 5]}]}]}])");
    // No frame has been asked for yet, so the problems are reported while the scene loads, not
    // when a clip is first due to play.
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Animator on 'Model': clip 'A' is driven by 'missing', which is not one of its parameters"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("clip 'C' animates 'Hinge/Window', which is not below 'Model'"), std::string::npos)
        << errors[1];
    animator->SetBool("open", true);
    Frames(60);
    // Clip A has no parameter to drive it, so its scale of 3 never reaches the hinge.
    EXPECT_EQ(animator->transform().Find("Hinge")->localScale(), Vec3(1));
    // Only the track with the unknown path is dropped from clip C. The door's single key is at
    // time 1 but holds for the whole clip.
    EXPECT_NEAR(door->transform().localScale().x, 5, 1e-5) << "the clip's other track plays";
    // Sixty frames later the count is unchanged, so the messages are not repeated per frame.
    EXPECT_EQ(Errors().size(), 2u);
}

// An int or float parameter plays its clip while above the clip's threshold, as a bool
// would while on: a run clip while the speed is up, a jump pose while the jump count is.
TEST_F(ClipPlayTest, NumbersPlayAClipWhileAboveTheThreshold) {
    // The comparison is strict: with above at 1, a count of 1 leaves the clip at rest and 2 plays
    // it.
    Build(R"([{"name": "Count", "parameter": "count", "above": 1, "length": 0.2, "release": "rewind",
               "tracks": [{"path": "Hinge", "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.2, "value": [3, 3, 3]}]}]}])");
    EXPECT_TRUE(Errors().empty());
    Transform* hinge = animator->transform().Find("Hinge");
    animator->SetInteger("count", 1);  // not above 1
    Frames(20);
    EXPECT_EQ(hinge->localScale(), Vec3(1));
    animator->SetInteger("count", 2);
    Frames(20);
    EXPECT_NEAR(hinge->localScale().x, 3, 1e-5);
    animator->SetInteger("count", 0);
    // One frame is enough, since rewind jumps to the start instead of playing back.
    Frames(1);
    EXPECT_FLOAT_EQ(Clip().time, 0) << "released, rewound";
}

TEST_F(ClipPlayTest, ACloneAnimatesItsOwnObjects) {
    Build();
    // Track paths are relative to the animator's object, so the copy has to find the Hinge/Door
    // below itself and not keep the original's.
    GameObject* copy = Instantiate(animator->gameObject());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    copied->SetBool("open", true);
    Frames(60);
    EXPECT_FLOAT_EQ(Yaw(), 0) << "the original stays shut";
    float y = copy->transform().Find("Hinge/Door")->localEulerAngles().y;
    // Yaw reads the original door, so the same mapping of angles above 180 is repeated here for
    // the copy.
    EXPECT_NEAR(y > 180 ? y - 360 : y, -90, 0.01);
}

}  // namespace
}  // namespace engine
