// Loading scene files: objects, every kind of field, references, templates and clones.

#include "platform/core/scene.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/loader_test.hpp"

namespace engine::loadertest {
namespace {

using fixture::FancyLabel;
using fixture::Gauge;
using fixture::Label;
using fixture::Mood;
using fixture::Probe;
using ::testing::ElementsAre;

// The tolerance absorbs rounding from quaternion maths; values that come straight from the file
// are compared exactly elsewhere. gtest reports a failure at a line in this helper, not in the
// test that called it.
void ExpectVec(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST_F(LoaderTest, ObjectsTakeEveryKeyAndDefaults) {
    Scene& scene = StartFixture("all_fields.scene.json");
    EXPECT_EQ(scene.name(), "AllFields");
    // Probe and Canvas are the two roots. Panel and Title are nested below Canvas and do not
    // count.
    ASSERT_EQ(scene.rootObjects().size(), 2u);

    GameObject& probe = Object(scene, "Probe");
    EXPECT_EQ(probe.tag(), "Player");
    EXPECT_EQ(probe.layer(), 5);
    EXPECT_TRUE(probe.activeSelf());
    ExpectVec(probe.transform().localPosition(), Vec3(1, 2, 3));
    ExpectVec(probe.transform().forward(), Vec3(1, 0, 0));  // 90 degrees about y
    ExpectVec(probe.transform().localScale(), Vec3(2, 2, 2));
    // The rect is optional: an object without one has no layout at all, which is different from
    // having a layout full of defaults.
    EXPECT_FALSE(probe.rect.has_value());

    GameObject& canvas = Object(scene, "Canvas");
    EXPECT_EQ(canvas.tag(), "Untagged");
    EXPECT_EQ(canvas.layer(), 0);
    ExpectVec(canvas.transform().localPosition(), Vec3(0, 0, 0));
    ExpectVec(canvas.transform().localScale(), Vec3(1, 1, 1));
    // A rotation left out of the file must be the identity, not a quaternion of zeros, which would
    // not be a rotation. The angle to the identity is therefore compared with 0.
    EXPECT_FLOAT_EQ(Angle(canvas.transform().localRotation(), QuatIdentity()), 0);
    ASSERT_TRUE(canvas.rect.has_value());
    EXPECT_EQ(canvas.rect->anchorMax, Vec2(1, 1));
    EXPECT_EQ(canvas.rect->sizeDelta, Vec2(0, 0));

    GameObject& panel = Object(scene, "Canvas/Panel");
    EXPECT_FALSE(panel.activeSelf());
    ASSERT_TRUE(panel.rect.has_value());
    RectLayout expected;  // keys left out keep their defaults
    expected.sizeDelta = Vec2(300, 200);
    EXPECT_EQ(*panel.rect, expected);
    // Title is inactive in the hierarchy because Panel above it is switched off, so the state of a
    // parent reaches down to its children.
    EXPECT_FALSE(Object(scene, "Canvas/Panel/Title").activeInHierarchy());
}

TEST_F(LoaderTest, ComponentFieldsOfEveryKind) {
    Scene& scene = StartFixture("all_fields.scene.json");
    Probe& p = Get<Probe>(scene, "Probe");
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 7);
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.title, "Hello");
    EXPECT_EQ(p.mood, Mood::Angry);
    EXPECT_EQ(p.extent, Vec2(4, 5));
    EXPECT_EQ(p.offset, Vec3(1, -1, 0.5f));
    EXPECT_EQ(p.weights, Vec4(0.1f, 0.2f, 0.3f, 0.4f));
    // The extra parentheses are needed: the preprocessor would otherwise take the commas inside
    // the braces as separators between macro arguments.
    EXPECT_EQ(p.tint, (Color{1, 0.5f, 0, 0.25f}));
    ExpectVec(Forward(p.turn), Vec3(0, -1, 0));  // a quarter turn about x takes forward down
    EXPECT_EQ(p.sound.path, "sounds/coin.wav");

    GameObject& panel = Object(scene, "Canvas/Panel");
    GameObject& title = Object(scene, "Canvas/Panel/Title");
    EXPECT_EQ(p.target.get(), &panel);
    EXPECT_EQ(p.label.get(), &Get<FancyLabel>(title));  // a Label field holds the subtype
    ASSERT_EQ(p.targets.size(), 3u);
    EXPECT_EQ(p.targets[0].get(), &title);
    // A null entry keeps its place as an empty reference, so the list still has three entries and
    // the indexes of later ones do not shift.
    EXPECT_EQ(p.targets[1].get(), nullptr);
    EXPECT_EQ(p.targets[2].get(), &Object(scene, "Canvas"));
    ASSERT_EQ(p.labels.size(), 1u);
    EXPECT_EQ(p.labels[0].get(), &Get<FancyLabel>(title));
    // Only the number of actions is checked here. What an action does to its target is tested with
    // the clones further down.
    ASSERT_EQ(p.onEvent.actions.size(), 1u);

    FancyLabel& fancy = Get<FancyLabel>(title);
    EXPECT_EQ(fancy.text, "Garden");
    EXPECT_EQ(fancy.size, 64);
    EXPECT_EQ(fancy.colour, (Color{0, 0, 0, 1}));
    EXPECT_TRUE(fancy.sparkle);

    // The third component is disabled; both labels exist in list order.
    auto labels = Object(scene, "Probe").GetComponents<Label>();
    // The disabled component is still found: being disabled clears its enabled flag but does not
    // drop it from the object or stop its fields from being read.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_FALSE(labels[0]->enabled);
    EXPECT_EQ(labels[0]->text, "off");
}

TEST_F(LoaderTest, FieldsAreSetInTheOrderTheTypeDeclaresThem) {
    // "amount" sorts before "limit", but the type declares limit first: the clamp must
    // see the limit of 10, not the default of 1.
    Scene& scene = Start(R"({"name": "S", "objects": [{"name": "G",
        "components": [{"type": "Gauge", "amount": 8, "limit": 10}]}]})");
    // Set the other way round, 8 would be cut down to 1, and the limit of 10 arriving afterwards
    // would not bring it back.
    EXPECT_FLOAT_EQ(Get<Gauge>(scene, "G").amount(), 8);
}

// An explicit null is a valid value for references, lists, assets and actions. It gives the empty
// state and no problem, so the scene starts normally.
TEST_F(LoaderTest, NullEmptiesReferencesAndLists) {
    Scene& scene = Start(R"({"name": "S", "objects": [{"id": "p", "name": "P",
        "components": [{"type": "Probe", "target": null, "label": null, "targets": null, "sound": null, "onEvent": null}]}]})");
    Probe& p = Get<Probe>(scene, "P");
    EXPECT_FALSE(p.target);
    EXPECT_FALSE(p.label);
    EXPECT_TRUE(p.targets.empty());
    EXPECT_TRUE(p.sound.path.empty());
    EXPECT_TRUE(p.onEvent.empty());
}

TEST_F(LoaderTest, LoadingRunsNoCreationStepsStartingDoes) {
    std::unique_ptr<Scene> built = Build(R"({"name": "S", "objects": [
        {"name": "On", "components": [{"type": "Label"}]},
        {"name": "Off", "active": false, "components": [{"type": "Label"}]}]})");
    ASSERT_TRUE(built);
    // The scene is about to be moved into the engine, which leaves the unique_ptr empty. The plain
    // pointer stays valid because the engine keeps this same object instead of copying it, as the
    // address check shows.
    Scene* raw = built.get();
    EXPECT_FALSE(Get<Label>(*raw, "On").wasCreated());
    engine.ReplaceScene(std::move(built));
    EXPECT_EQ(&engine.scene(), raw);
    EXPECT_TRUE(Get<Label>(*raw, "On").wasCreated());
    // Off is inactive, so even starting the scene does not run its creation step.
    EXPECT_FALSE(Get<Label>(*raw, "Off").wasCreated());
}

TEST_F(LoaderTest, ChildrenKeepFileOrder) {
    // The names are deliberately out of alphabetical order, so sorting the children by name would
    // give a, b, c and fail.
    Scene& scene = Start(R"({"name": "S", "objects": [{"name": "Row", "children": [
        {"name": "c"}, {"name": "a"}, {"name": "b"}]}]})");
    std::vector<std::string> names;
    for (Transform* t : Object(scene, "Row").transform().children()) names.push_back(t->gameObject().name());
    EXPECT_THAT(names, ElementsAre("c", "a", "b"));
}

// ---- References ------------------------------------------------------------------------

TEST_F(LoaderTest, ReferencesResolveForwardByIdAndByPath) {
    // First refers to objects that come after it in the file, so references can be resolved only
    // once all objects exist. "last" must match as an id, since the object's name is "Last Of
    // All"; the others are paths of names from a root down, such as Box/Inner/Sign.
    Scene& scene = Start(R"({"name": "S", "objects": [
        {"name": "First", "components": [{"type": "Probe",
            "target": {"ref": "last"},
            "label": {"ref": "Box/Inner/Sign", "component": "Label"},
            "targets": [{"ref": "Box/Inner"}, {"ref": "Box"}, {"ref": "last"}]}]},
        {"name": "Box", "children": [{"name": "Inner", "children": [
            {"name": "Sign", "components": [{"type": "Label", "text": "deep"}]}]}]},
        {"id": "last", "name": "Last Of All"}]})");
    Probe& p = Get<Probe>(scene, "First");
    EXPECT_EQ(p.target.get(), &Object(scene, "Last Of All"));
    EXPECT_EQ(p.label.get()->text, "deep");
    EXPECT_THAT(std::vector<GameObject*>({p.targets[0].get(), p.targets[1].get(), p.targets[2].get()}),
                ElementsAre(&Object(scene, "Box/Inner"), &Object(scene, "Box"), &Object(scene, "Last Of All")));
}

TEST_F(LoaderTest, IdsAreLookedUpBeforePaths) {
    // An id that reads like another object's path names the object with the id.
    Scene& scene = Start(R"({"name": "S", "objects": [
        {"name": "A", "children": [{"name": "B"}]},
        {"id": "A/B", "name": "Other"},
        {"name": "P", "components": [{"type": "Probe", "target": {"ref": "A/B"}}]}]})");
    EXPECT_EQ(Get<Probe>(scene, "P").target.get(), &Object(scene, "Other"));
}

TEST_F(LoaderTest, AmbiguousPathIsAnErrorThatAnIdResolves) {
    const char* twins = R"({"name": "S", "objects": [
        {"name": "Twin"}, {"name": "Twin"},
        {"name": "P", "components": [{"type": "Probe", "target": {"ref": "Twin"}}]}]})";
    // A path that fits two objects is refused rather than settled by file order, and the whole
    // scene fails with it.
    EXPECT_EQ(Build(twins), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0].message, ::testing::HasSubstr("the path 'Twin' names 2 objects; give the one you mean an \"id\""));

    Scene& scene = Start(R"({"name": "S", "objects": [
        {"name": "Twin", "id": "left"}, {"name": "Twin"},
        {"name": "P", "components": [{"type": "Probe", "target": {"ref": "Twin"}}]}]})");
    // The reference still says "Twin", but it now lands on the second root, the one without an id.
    // Giving one twin an id was enough to end the tie, so adding an id can change what a path
    // elsewhere in the file means.
    EXPECT_EQ(Get<Probe>(scene, "P").target.get(), scene.rootObjects()[1]);
}

TEST_F(LoaderTest, ComponentReferencesPickTheNamedTypeOrASubtype) {
    // Both components on X count as a Label, the second through its base type. Asking for "Label"
    // gives the first in list order, the plain one, while asking for "FancyLabel" passes over it.
    Scene& scene = Start(R"({"name": "S", "objects": [
        {"id": "x", "name": "X", "components": [{"type": "Label", "text": "plain"}, {"type": "FancyLabel", "text": "fancy"}]},
        {"name": "P", "components": [{"type": "Probe",
            "label": {"ref": "x", "component": "Label"},
            "labels": [{"ref": "x", "component": "FancyLabel"}, {"ref": "x", "component": "Label"}]}]}]})");
    Probe& p = Get<Probe>(scene, "P");
    EXPECT_EQ(p.label.get()->text, "plain");  // the first Label (or subtype) on the object
    // Each list entry is resolved by its own "component" name, so two entries with the same ref
    // can give different components.
    EXPECT_EQ(p.labels[0].get()->text, "fancy");
    EXPECT_EQ(p.labels[1].get()->text, "plain");
}

// ---- Templates -------------------------------------------------------------------------

TEST_F(LoaderTest, TemplatesAreKeptOutsideTheScene) {
    Scene& scene = StartFixture("templates.scene.json");
    GameObject* enemy = scene.FindTemplate("Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->isTemplate());
    // A template is a full object that can be inspected, but it is not live: it is missing from
    // the roots, a path does not find it, and its components have not been through their creation
    // step.
    EXPECT_FALSE(enemy->isLive());
    EXPECT_EQ(scene.rootObjects().size(), 2u);
    EXPECT_EQ(scene.FindByPath("Enemy"), nullptr);
    EXPECT_FALSE(Get<Probe>(*enemy).wasCreated());

    // The spawner's fields point at the template root and at a content template's component.
    Probe& spawner = Get<Probe>(scene, "Spawner");
    EXPECT_EQ(spawner.target.get(), enemy);
    GameObject* coin = scene.FindTemplate("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->isTemplate());
    // The reference leads to the component on the template itself. Making a scene from the file
    // does not clone the template.
    EXPECT_EQ(spawner.label.get(), &Get<Label>(*coin));
    EXPECT_EQ(spawner.label.get()->text, "coin");
}

TEST_F(LoaderTest, IdsInsideATemplateResolveWithinIt) {
    Scene& scene = StartFixture("templates.scene.json");
    GameObject& enemy = *scene.FindTemplate("Enemy");
    Probe& p = Get<Probe>(enemy);
    // "eye" is also an id in the scene; inside the template it names the template's Eye.
    EXPECT_EQ(p.target.get(), &enemy.transform().GetChild(0)->gameObject());
    EXPECT_NE(p.target.get(), &Object(scene, "Scene Eye"));
    EXPECT_EQ(p.label.get()->text, "boss");
    // Ids inside the template can also name its own root, and a reference to another template, as
    // in the next entry, may lead out of it.
    EXPECT_EQ(p.targets[0].get(), &enemy);
    EXPECT_EQ(p.targets[1].get(), scene.FindTemplate("Coin"));

    // The content template's own path reference resolves within it too.
    GameObject& coin = *scene.FindTemplate("Coin");
    EXPECT_EQ(Get<Probe>(coin).target.get(), &coin.transform().GetChild(0)->gameObject());
}

TEST_F(LoaderTest, ClonesOfATemplatePointAtTheirOwnObjects) {
    Scene& scene = StartFixture("templates.scene.json");
    GameObject& enemy = *scene.FindTemplate("Enemy");
    // No position is passed, so the clone stands at (0, 0, 5). The second clone below is given a
    // position and takes that one instead.
    GameObject* clone = Instantiate(enemy);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isLive());
    ExpectVec(clone->transform().position(), Vec3(0, 0, 5));
    GameObject& cloneEye = clone->transform().GetChild(0)->gameObject();
    GameObject& cloneBadge = clone->transform().GetChild(1)->gameObject();

    Probe& p = Get<Probe>(*clone);
    // Instantiate makes the clone live and runs the creation steps the template itself did not
    // get.
    EXPECT_TRUE(p.wasCreated());
    // References between objects of the template are redirected to their copies in the clone.
    // Without that, each clone would act on the template's own Eye and Badge.
    EXPECT_EQ(p.target.get(), &cloneEye);
    EXPECT_EQ(p.label.get(), &Get<Label>(cloneBadge));
    EXPECT_EQ(p.targets[0].get(), clone);
    EXPECT_EQ(p.targets[1].get(), scene.FindTemplate("Coin"));  // outside the template: kept

    // The template's action list targets the clone's Eye.
    p.onEvent.Invoke();
    EXPECT_FALSE(cloneEye.activeSelf());
    // The template's Eye must stay on: if the action reached it, clones made later would start
    // with their Eye switched off.
    EXPECT_TRUE(enemy.transform().GetChild(0)->gameObject().activeSelf());

    // A second clone is independent of the first.
    GameObject* second = Instantiate(enemy, Vec3(1, 2, 3), QuatIdentity());
    // The second clone is made after the first one's action has run and still points at its own
    // child, not at that of the template or the first clone.
    EXPECT_EQ(Get<Probe>(*second).target.get(), &second->transform().GetChild(0)->gameObject());
    ExpectVec(second->transform().position(), Vec3(1, 2, 3));
}

TEST_F(LoaderTest, SceneTemplatesComeBeforeContentTemplates) {
    Scene& scene = Start(R"({"name": "S",
        "templates": {"Coin": {"name": "Local Coin"}},
        "objects": [{"name": "P", "components": [{"type": "Probe", "target": {"template": "Coin"}}]}]})");
    // A content template called Coin exists too, as other tests here use it. The name "Local Coin"
    // tells which of the two was taken.
    EXPECT_EQ(Get<Probe>(scene, "P").target.get()->name(), "Local Coin");
}

TEST_F(LoaderTest, UnreferencedTemplatesAreStillReadAndChecked) {
    // No object refers to Spare, so it is in the scene just because the file lists it.
    Scene& scene = Start(R"({"name": "S", "templates": {"Spare": {"name": "Spare", "layer": 3}}})");
    ASSERT_NE(scene.FindTemplate("Spare"), nullptr);
    EXPECT_EQ(scene.FindTemplate("Spare")->layer(), 3);

    // A bad layer in an unused template fails the whole build, so a mistake shows before anything
    // refers to the template.
    EXPECT_EQ(Build(R"({"name": "S", "templates": {"Spare": {"name": "Spare", "layer": 300}}})"), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    // The location is a JSON pointer from the top of the scene file, passing through the
    // template's name.
    EXPECT_EQ(problems[0].location, "/templates/Spare/layer");
}

TEST_F(LoaderTest, TemplateCycleThroughContentFilesEndsWithAnError) {
    EXPECT_EQ(Build(R"({"name": "S", "objects": [{"name": "P",
        "components": [{"type": "Probe", "target": {"template": "LoopA"}}]}]})"), nullptr);
    // The loop gives one problem in all: the reference from P that leads into it is not reported
    // as well.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(ProblemLines());
    // P leads to LoopA, LoopA to LoopB, and LoopB's component 0 back to LoopA. The problem belongs
    // to that last step, hence LoopB's file with a location inside it.
    EXPECT_EQ(problems[0].file, source->DisplayPath("templates/LoopB.json"));
    EXPECT_EQ(problems[0].location, "/components/0/target");
    EXPECT_EQ(problems[0].message, "template 'LoopA' refers to itself (LoopA -> LoopB -> LoopA)");
}

TEST_F(LoaderTest, AContentTemplateIsReadOncePerScene) {
    // Both references get the same template object; its problems would be reported once.
    Scene& scene = Start(R"({"name": "S", "objects": [
        {"name": "P", "components": [{"type": "Probe", "target": {"template": "Coin"}}]},
        {"name": "Q", "components": [{"type": "Probe", "target": {"template": "Coin"}}]}]})");
    // Addresses are compared because two separate copies of Coin would look the same by name and
    // fields.
    EXPECT_EQ(Get<Probe>(scene, "P").target.get(), Get<Probe>(scene, "Q").target.get());
}

}  // namespace
}  // namespace engine::loadertest
