/*
 * Checks how media components are read from JSON and written back through the type registry.
 * Read() finds a type by name, lets its factory build a component, adds it to a new object in the
 * engine's scene and hands each JSON value to the field of the same name. Write() goes the other
 * way and gathers the fields into one JSON object. Small Reader and Writer contexts answer the
 * questions about references and asset paths, so no scene file or content folder is needed. Types
 * have to be registered before the first lookup, which the fixture's constructor sees to.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/media/animator.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/media/light.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/media/particle_burst.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {
namespace {

// Asset paths must stay relative and inside the content folder; nothing else resolves.
class Reader : public FieldReadContext {
public:
    // Null is the one reference accepted. `out` is cleared before the answer is known, so a
    // refusal leaves no stale pointer behind.
    bool ResolveObject(const Json& v, GameObject*& out, FieldError&) override {
        out = nullptr;
        return v.is_null();
    }
    bool ResolveComponent(const Json& v, const TypeInfo&, Component*& out, FieldError&) override {
        out = nullptr;
        return v.is_null();
    }
    // Two dots are refused wherever they stand, so "../tree.glb" fails and so would "a..b.wav".
    // The empty path passes, as it names no asset.
    bool CheckAssetPath(const std::string& path, FieldError& e) override {
        if (path.find("..") != std::string::npos || (!path.empty() && path[0] == '/')) {
            e.message = "unsafe path";
            return false;
        }
        return true;
    }
    bool ReadActions(const Json&, ActionList&, FieldError&) override { return false; }
};

// Turns an object reference into the object's path, and a null reference into JSON null.
class Writer : public FieldWriteContext {
public:
    Json ObjectPath(const GameObject* o) override { return o ? Json(o->path()) : Json(nullptr); }
};

class MediaTypesTest : public ::testing::Test {
protected:
    MediaTypesTest() {
        // Name lookup before :: passes over variables, so this is the namespace although the class
        // has a member called engine; the next line uses the member.
        engine::RegisterQueuedTypes();
        engine.log().Capture();
    }

    // Reads every key of `fields` into a new component of `type`; the first problem, if any.
    std::string Read(const std::string& type, const Json& fields, Component*& out) {
        const TypeInfo* info = TypeRegistry::Global().Find(type);
        // An unknown type returns before `out` is touched, so the caller's pointer keeps its old
        // value.
        if (!info) return "unknown type " + type;
        auto& o = engine.scene().CreateObject(type);
        // Set before any field is read, so the caller has the component even when a field fails.
        // The scene's object holds it, and the pointer is good while the fixture's engine keeps
        // that object.
        out = &o.AddComponent(info->factory());
        Reader reader;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldInfo* f = info->FindField(it.key());
            if (!f) return "no field " + it.key();
            FieldError e;
            // The key, the place inside the value and the message join up: "parameters", "/1" and
            // "parameter 'B' needs a type" give "parameters/1: parameter 'B' needs a type".
            // Reading stops here, so later keys are left unread.
            if (!f->read(*out, it.value(), reader, e)) return it.key() + e.where + ": " + e.message;
        }
        // An empty string means that every key was read.
        return {};
    }
    Json Write(const Component& c) {
        Writer writer;
        Json j;
        // Of() looks the type up from the component itself and its result is used unchecked, so
        // `c` must be of a registered type.
        TypeRegistry::Global().Of(c)->ForEachField([&](const FieldInfo& f) { j[f.name] = f.write(c, writer); });
        return j;
    }

    Engine engine;
};

TEST_F(MediaTypesTest, EveryFieldReadsFromSceneData) {
    Component* c = nullptr;
    // The playback state (isPlaying, paused, time) is accepted on reading too, so data that
    // carries it loads without an unknown-field error.
    ASSERT_EQ(Read("AudioSource",
                   {{"clip", "sounds/click.wav"}, {"playOnAwake", false}, {"loop", true}, {"mute", true},
                    {"volume", 2.5}, {"isPlaying", false}, {"paused", false}, {"time", 0}},
                   c),
              "");
    auto* audio = dynamic_cast<AudioSource*>(c);
    EXPECT_EQ(audio->clip.path, "sounds/click.wav");
    EXPECT_FALSE(audio->playOnAwake);
    EXPECT_TRUE(audio->loop);
    EXPECT_TRUE(audio->mute);
    EXPECT_FLOAT_EQ(audio->volume(), 1) << "clamped";

    ASSERT_EQ(Read("Animator",
                   {{"parameters", Json::parse(R"([{"name": "Walk", "type": "bool", "default": true},
                                                   {"name": "Jump", "type": "trigger"},
                                                   {"name": "Throw", "type": "int", "default": 2},
                                                   {"name": "Speed", "type": "float", "default": 0.5}])")},
                    {"states", {"Base Layer.Start", "Run"}},
                    {"state", "Run"}},
                   c),
              "");
    auto* animator = dynamic_cast<Animator*>(c);
    EXPECT_TRUE(animator->GetBool("Walk"));
    // A trigger is read through GetBool as well, and without a default it starts as false.
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_EQ(animator->GetInteger("Throw"), 2);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator->currentState(), "Run");

    ASSERT_EQ(Read("MeshRenderer", {{"mesh", "Sphere"}, {"color", {1, 0, 0, 0.5}}, {"texture", "images/bark.png"}}, c),
              "");
    auto* renderer = dynamic_cast<MeshRenderer*>(c);
    EXPECT_EQ(renderer->mesh, MeshSource::Primitive(PrimitiveMesh::Sphere));
    EXPECT_EQ(renderer->color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(renderer->texture.path, "images/bark.png");
    ASSERT_EQ(Read("MeshRenderer", {{"mesh", "models/Tree.GLB"}}, c), "");
    // The upper-case extension still marks a mesh file, and the path keeps its own spelling.
    EXPECT_EQ(dynamic_cast<MeshRenderer*>(c)->mesh, MeshSource::FromFile("models/Tree.GLB"));

    ASSERT_EQ(Read("ParticleBurst",
                   {{"duration", 0.75}, {"playOnAwake", false}, {"removeWhenDone", false}, {"count", 40},
                    {"speed", 3}, {"size", 0.2}, {"color", {0, 1, 0}}, {"isPlaying", false}, {"time", 0}},
                   c),
              "");
    auto* burst = dynamic_cast<ParticleBurst*>(c);
    EXPECT_FLOAT_EQ(burst->duration, 0.75f);
    EXPECT_FALSE(burst->removeWhenDone);
    EXPECT_EQ(burst->count, 40);

    ASSERT_EQ(Read("Light", {{"lightType", "Point"}, {"color", {1, 1, 0.5}}, {"intensity", 2}, {"range", 25}}, c), "");
    auto* light = dynamic_cast<Light*>(c);
    EXPECT_EQ(light->type, LightType::Point);
    EXPECT_FLOAT_EQ(light->range, 25);
}

TEST_F(MediaTypesTest, BadValuesSayWhereAndWhat) {
    // Each row holds one bad value, and `says` is only a fragment of the expected text. The places
    // count from 0, as in parameters/0/default. The misspelt "defualt" is deliberate: an unknown
    // key is an error and is not skipped.
    const struct {
        const char* type;
        Json fields;
        const char* says;
    } cases[] = {
        {"MeshRenderer", {{"mesh", "pyramid"}}, "mesh: expected mesh"},
        {"MeshRenderer", {{"mesh", "models/tree.obj"}}, "got \"models/tree.obj\""},
        {"MeshRenderer", {{"mesh", "../tree.glb"}}, "unsafe path"},
        {"MeshRenderer", {{"mesh", 3}}, "mesh: expected mesh"},
        {"Light", {{"lightType", "Spot"}}, "lightType"},
        {"Animator", {{"parameters", Json::parse(R"([{"name": "Walk", "type": "bool", "default": 1}])")}},
         "parameters/0/default"},
        {"Animator", {{"parameters", Json::parse(R"([{"name": "Walk", "type": "boolean"}])")}}, "parameters/0/type"},
        {"Animator", {{"parameters", Json::parse(R"([{"type": "bool"}])")}}, "needs a name"},
        {"Animator", {{"parameters", Json::parse(R"([{"name": "A", "type": "int"}, {"name": "B"}])")}},
         "parameters/1: parameter 'B' needs a type"},
        {"Animator", {{"parameters", Json::parse(R"([{"name": "A", "type": "int", "defualt": 1}])")}},
         "parameters/0/defualt: unknown key"},
        {"Animator", {{"parameters", Json::parse(R"(["Speed"])")}}, "parameters/0: expected animator parameter"},
    };
    for (const auto& c : cases) {
        Component* out = nullptr;
        const std::string problem = Read(c.type, c.fields, out);
        // A bad value that is accepted fails here too: Read() then returns an empty string, in
        // which no fragment is found.
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.type << " " << c.fields.dump() << " -> " << problem;
    }
}

TEST_F(MediaTypesTest, WritesEveryFieldForStateDumps) {
    Component* c = nullptr;
    ASSERT_EQ(Read("Animator", {{"parameters", Json::parse(R"([{"name": "Speed", "type": "float"}])")}, {"states", {"Idle"}}},
                   c),
              "");
    auto* animator = dynamic_cast<Animator*>(c);
    // Setting the value leaves the default alone, so the dump below shows 0.0 as the default,
    // filled in because the data gave none, next to a value of 2.0.
    animator->SetFloat("Speed", 2);
    animator->Play("Idle");
    // The whole object is compared, so a field added to Animator has to be added here; "clips" is
    // written although the data never set it.
    EXPECT_EQ(Write(*animator), Json::parse(R"({"parameters": [{"name": "Speed", "type": "float", "default": 0.0,
                                                               "value": 2.0}],
                                               "states": ["Idle"], "state": "Idle", "clips": []})"));
    ASSERT_EQ(Read("MeshRenderer", {{"mesh", "quad"}}, c), "");
    EXPECT_EQ(Write(*c)["mesh"], "quad");
    // Null stands for no mesh and survives the round trip: it is read as the primitive None and
    // written as null again.
    ASSERT_EQ(Read("MeshRenderer", {{"mesh", nullptr}}, c), "");
    EXPECT_EQ(Write(*c)["mesh"], nullptr);
    EXPECT_EQ(dynamic_cast<MeshRenderer*>(c)->mesh.primitive, PrimitiveMesh::None);

    ASSERT_EQ(Read("AudioSource", {{"clip", "sounds/a.wav"}}, c), "");
    const Json audio = Write(*c);
    // Only the presence of the keys is checked here, not their values.
    for (const char* field : {"clip", "playOnAwake", "loop", "mute", "volume", "isPlaying", "paused", "time"})
        EXPECT_TRUE(audio.contains(field)) << field;
}

}  // namespace
}  // namespace engine
