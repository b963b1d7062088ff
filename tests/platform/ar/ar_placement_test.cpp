/*
 * Drives an ARPlacement through simulated frames and taps, and reads back what it did from a probe
 * component. Build makes a session object with a node under it and binds the placement's three
 * action lists to the probe, which records every call in one list, so a test can check both which
 * actions ran and in what order. Taps go in through the input module and take effect as frames
 * pass. A placement has to be detected before it can be placed, and both states last until a
 * rescan.
 */
#include <gtest/gtest.h>

#include "platform/ar/ar_placement.hpp"
#include "platform/core/test_engine.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {
namespace {

// Stands in for the scene's own component that the placement lists are bound to.
class VizProbe : public Component {
public:
    std::vector<std::string> calls;
    void Detected() { calls.push_back("Detected"); }
    // The path, not the name, is recorded, so a child shows its parent as well, as in
    // "Session/Node". A null argument is written out as "null" rather than followed.
    void Spawn(GameObject* node) { calls.push_back("Spawn " + (node ? node->path() : std::string("null"))); }
    void Placed() { calls.push_back("Placed"); }
};

// Looks the operation up by name in the registry, so VizProbe must already be registered, which
// the fixture's constructor does. No argument is set here; for onSpawn the placement then passes
// the object it places.
Action Bind(GameObject& target, const char* operation) {
    const TypeInfo* type = TypeRegistry::Global().Of<VizProbe>();
    Action a;
    a.target = target.ref();
    a.component = type;
    a.operation = type->FindOperation(operation);
    return a;
}

class ARPlacementTest : public testkit::EngineTest {
protected:
    ARPlacementTest() : input(engine.AddModule(std::make_unique<Input>())) {
        TypeRegistry::Global()
            .Register<VizProbe>("VizProbe")
            .Op("Detected", &VizProbe::Detected)
            .Op("Spawn", &VizProbe::Spawn)
            .Op("Placed", &VizProbe::Placed);
        engine::RegisterQueuedTypes();
    }

    void Build(float delay, bool withNode = true) {
        Load([&](Scene& s) {
            auto& viz = s.CreateObject("Viz");
            probe = &viz.AddComponent<VizProbe>();
            auto& session = s.CreateObject("Session");
            // The session stands away from both the origin and the surface, so a test can tell
            // which object moved. The node starts at its parent's place and has to end at the
            // world position (1, 0, 2), whatever the parent's own position.
            session.transform().SetPosition(Vec3(5, 5, 5));
            auto& node = s.CreateObject("Node", &session.transform());
            placement = &session.AddComponent<ARPlacement>();
            placement->detectionDelay = delay;
            placement->surfacePosition = Vec3(1, 0, 2);
            if (withNode) placement->placementNode = node.ref();
            placement->onDetected.actions = {Bind(viz, "Detected")};
            placement->onSpawn.actions = {Bind(viz, "Spawn")};
            placement->onPlaced.actions = {Bind(viz, "Placed")};
            // The locals hide the members of the same name, hence the explicit this.
            this->node = &node;
            this->session = &session;
        });
    }
    // Down in one frame, up in the next.
    void Tap() {
        for (auto kind : {InputEvent::Kind::MouseDown, InputEvent::Kind::MouseUp}) {
            InputEvent e;
            e.kind = kind;
            e.position = Vec2(540, 960);
            input.Queue(e);
            Frames(1);
        }
    }

    Input& input;
    VizProbe* probe = nullptr;
    ARPlacement* placement = nullptr;
    GameObject* node = nullptr;
    GameObject* session = nullptr;
};

TEST_F(ARPlacementTest, DetectsAfterItsDelayThenPlacesOnATap) {
    Build(0.1f);
    // These two frames count towards the delay too: with the next two, four have run, the start
    // step and three of 0.02 s.
    Tap();  // before any surface: nothing
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_FALSE(placement->detected());
    Frames(2);  // 0.06 s after the start step
    EXPECT_FALSE(placement->detected());
    Frames(3);  // 0.12 s
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Detected"});
    EXPECT_TRUE(placement->detected());
    EXPECT_FALSE(placement->placed());

    Tap();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Detected", "Spawn Session/Node", "Placed"}));
    EXPECT_TRUE(placement->placed());
    EXPECT_EQ(node->transform().position(), Vec3(1, 0, 2));
    EXPECT_EQ(session->transform().position(), Vec3(5, 5, 5)) << "only the node moves";

    Tap();
    Frames(20);
    EXPECT_EQ(probe->calls.size(), 3u) << "placed once";
}

// With a delay of -1 time alone detects nothing, even over 100 frames. Place then runs the
// detection itself, so the onDetected actions still come before the spawn.
TEST_F(ARPlacementTest, PlaceByCallDetectsFirst) {
    Build(-1);
    Frames(100);
    EXPECT_FALSE(placement->detected()) << "a negative delay waits for a call";
    placement->Place();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Detected", "Spawn Session/Node", "Placed"}));
}

TEST_F(ARPlacementTest, WithoutANodeItPlacesItsOwnObject) {
    Build(-1, false);
    placement->Detect();
    // The second call changes nothing: the list below holds a single "Detected".
    placement->Detect();
    placement->Place();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Detected", "Spawn Session", "Placed"}));
    EXPECT_EQ(session->transform().position(), Vec3(1, 0, 2));
}

TEST_F(ARPlacementTest, AnArgumentOfItsOwnIsKept) {
    Build(-1);
    Action spawn = Bind(probe->gameObject(), "Spawn");
    spawn.arg.kind = ArgKind::Object;
    spawn.arg.object = probe->gameObject().ref();
    // Marks the argument as given, so the placement leaves it alone instead of passing the placed
    // node.
    spawn.hasArg = true;
    placement->onSpawn.actions = {spawn};
    placement->Place();
    // Index 0 is the "Detected" that Place causes first, so the spawn is entry 1.
    EXPECT_EQ(probe->calls[1], "Spawn Viz");
}

TEST_F(ARPlacementTest, RescanStartsOver) {
    Build(0.1f);
    Frames(8);
    Tap();
    ASSERT_TRUE(placement->placed());
    probe->calls.clear();
    placement->Rescan();
    EXPECT_FALSE(placement->detected());
    EXPECT_FALSE(placement->placed());
    // The delay counts from zero again after the rescan. This tap covers only 0.04 s of the 0.1 s,
    // and the four frames below bring it to 0.12 s.
    Tap();
    EXPECT_TRUE(probe->calls.empty());
    Frames(4);
    Tap();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Detected", "Spawn Session/Node", "Placed"}));
}

TEST_F(ARPlacementTest, TapsCanBeTurnedOff) {
    Build(0);
    placement->placeOnTap = false;
    Frames(2);
    ASSERT_TRUE(placement->detected());
    Tap();
    EXPECT_FALSE(placement->placed());
}

TEST_F(ARPlacementTest, EveryFieldIsRegistered) {
    const TypeInfo* type = TypeRegistry::Global().Find("ARPlacement");
    // Fatal, because the loops below look fields up through this pointer.
    ASSERT_NE(type, nullptr);
    for (const char* field : {"detectionDelay", "placeOnTap", "placementNode", "surfacePosition", "onDetected",
                              "onSpawn", "onPlaced", "detected", "placed"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
    for (const char* op : {"Detect", "Place", "Rescan"}) EXPECT_NE(type->FindOperation(op), nullptr) << op;
}

}  // namespace
}  // namespace engine
