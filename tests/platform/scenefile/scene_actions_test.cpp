// Action lists read from scene files call the bound operations with their arguments.

#include "platform/core/scene.hpp"
#include "platform/scenefile/loader_test.hpp"

namespace engine::loadertest {
namespace {

using fixture::Probe;
using ::testing::ElementsAre;

// Loads small scenes, fires a Probe's events and compares the calls that the target Probe recorded
// as text. Loading binds each action to its target, operation and argument; Invoke then runs the
// list at once, so the results can be read on the next line. The last test covers the other
// outcome, where bad actions make the build fail and leave their locations in problems.
TEST_F(LoaderTest, ActionListCallsOperationsWithAndWithoutArguments) {
    Scene& scene = StartFixture("actions.scene.json");
    Probe& button = Get<Probe>(scene, "Button");
    Probe& receiver = Get<Probe>(scene, "Receiver");
    GameObject& lamp = Object(scene, "Panel/Lamp");
    ASSERT_TRUE(lamp.activeSelf());

    button.onEvent.Invoke();
    EXPECT_THAT(receiver.calls, ElementsAre("Ping", "Add 3", "Scale 1.5", "Rename Bob", "Toggle true",
                                            "Follow Panel/Lamp", "Show EXIT"));
    EXPECT_FALSE(lamp.activeSelf());  // the object operation
    // Operations run on the action's target, not on the Probe that holds the event.
    EXPECT_TRUE(button.calls.empty());
}

TEST_F(LoaderTest, FloatOperationWithoutArgumentTakesTheEventValue) {
    Scene& scene = StartFixture("actions.scene.json");
    // 0.25 has an exact float value, so the recorded text is stable.
    Get<Probe>(scene, "Button").onValue.Invoke(0.25f);
    EXPECT_THAT(Get<Probe>(scene, "Receiver").calls, ElementsAre("Scale 0.25"));
}

TEST_F(LoaderTest, ActionsKeepTheirOrderAndMayRepeat) {
    // The actions name "p", the id of the object they sit on, so a list may call back into its own
    // component.
    Scene& scene = Start(R"({"name": "S", "objects": [{"id": "p", "name": "P", "components": [{"type": "Probe",
        "onEvent": [{"target": "p", "component": "Probe", "call": "Add", "arg": 2},
                    {"target": "p", "component": "Probe", "call": "Ping"},
                    {"target": "p", "component": "Probe", "call": "Add", "arg": -2}]}]}]})");
    Probe& p = Get<Probe>(scene, "P");
    p.onEvent.Invoke();
    // A second Invoke repeats the whole list, so firing must not use it up.
    p.onEvent.Invoke();
    EXPECT_THAT(p.calls, ElementsAre("Add 2", "Ping", "Add -2", "Add 2", "Ping", "Add -2"));
}

TEST_F(LoaderTest, ActionTargetsMayBeInactiveAndSetActiveTurnsThemOn) {
    Scene& scene = Start(R"({"name": "S", "objects": [
        {"name": "Button", "components": [{"type": "Probe",
            "onEvent": [{"target": "menu", "call": "SetActive", "arg": true}]}]},
        {"id": "menu", "name": "Menu", "active": false, "components": [{"type": "Probe"}]}]})");
    GameObject& menu = Object(scene, "Menu");
    // A component of an inactive object is loaded and can be found, but it is not created until
    // SetActive turns the object on.
    EXPECT_FALSE(Get<Probe>(menu).wasCreated());
    Get<Probe>(scene, "Button").onEvent.Invoke();
    EXPECT_TRUE(menu.activeInHierarchy());
    EXPECT_TRUE(Get<Probe>(menu).wasCreated());
}

TEST_F(LoaderTest, ActionArgumentsMayBeNullReferences) {
    // Follow takes an object and Show a component; with null the call is still made.
    Scene& scene = Start(R"({"name": "S", "objects": [{"id": "p", "name": "P", "components": [{"type": "Probe",
        "onEvent": [{"target": "p", "component": "Probe", "call": "Follow", "arg": null},
                    {"target": "p", "component": "Probe", "call": "Show", "arg": null}]}]}]})");
    Probe& p = Get<Probe>(scene, "P");
    p.onEvent.Invoke();
    EXPECT_THAT(p.calls, ElementsAre("Follow null", "Show null"));
}

TEST_F(LoaderTest, EveryBadActionOfAListIsReported) {
    // The valid Ping at index 0 yields no problem, and the entries after a bad one are still
    // checked, so indices 1 to 3 are reported in list order.
    EXPECT_EQ(Build(R"({"name": "S", "objects": [{"id": "p", "name": "P", "components": [{"type": "Probe",
        "onEvent": [{"target": "p", "component": "Probe", "call": "Ping"},
                    {"target": "q", "component": "Probe", "call": "Ping"},
                    {"target": "p", "component": "Probe", "call": "Pong"},
                    {"target": "p", "component": "Probe", "call": "Add", "arg": "one"}]}]}]})"),
              nullptr);
    std::vector<std::string> where;
    for (const auto& p : problems) where.push_back(p.location);
    EXPECT_THAT(where, ElementsAre("/objects/0/components/0/onEvent/1/target", "/objects/0/components/0/onEvent/2/call",
                                   "/objects/0/components/0/onEvent/3/arg"));
}

}  // namespace
}  // namespace engine::loadertest
