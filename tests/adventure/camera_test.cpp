// The camera rig: orbit input from the touch field, the pitch limits and smoothing, the
// sphere cast that pulls the camera in, the flight follow, and the second orbit camera.

#include "adventure/cam_collision.hpp"
#include "adventure/garud_follow_cam.hpp"
#include "adventure/new_tpp_cam.hpp"
#include "adventure_fixture.hpp"

namespace game::adventure_test {
namespace {

constexpr Vec2 kFieldCentre{1400, 700};  // inside the touch field (right half)

class CameraTest : public AdventureTest {
protected:
    void Build(bool withCollision = false, bool withWall = false) {
        Start([&](Scene& s) {
            Ground(s);
            GameObject& canvas = UiCanvas(s);
            field = &Element(s, canvas, "TouchField", Vec2(1440, 540), Vec2(960, 1080)).AddComponent<FixedTouchField>();
            player = &Object(s, "Player", Vec3(0, 1, 0));
            rigObject = &Object(s, "Rig");
            rig = &rigObject->AddComponent<ThirdPersonCamera>();
            view = &MainCamera(s, Vec3(0.0f), &rigObject->transform());
            garuda = &Object(s, "Garuda", Vec3(30, 10, 30));
            garuda->transform().SetEulerAngles(Vec3(0, 90, 0));
            rig->target = player->ref();
            rig->TouchField = field->refAs<FixedTouchField>();
            rig->Garuda = garuda->ref();
            rig->Garudcamera = view->ref();
            rig->smoothingFactor = 0.1f;
            rig->DstFromTargetForce = 0.5f;
            rig->RotationForce = 0.5f;
            if (withCollision) {
                cam = &player->AddComponent<CamCollision>();
                cam->Camera = rigObject->ref();
                cam->maxDistanceCam = 6;
                cam->radius = 0.2f;
                cam->RayLength = 6;
                cam->mask = 1 << 0;
            }
            if (withWall) {
                wall = &Object(s, "House", Vec3(0, 1, -3));
                wall->AddComponent<BoxCollider>().size = Vec3(4, 4, 0.5f);
            }
        });
        Frames(1);
    }
    void Drag(Vec2 from, Vec2 by, int frames) {
        Press(from);
        for (int i = 1; i <= frames; ++i) {
            input->Queue(Event(InputEvent::Kind::MouseMove, from + by * (static_cast<float>(i) / frames)));
            Frames(1);
        }
        Lift();
    }

    FixedTouchField* field = nullptr;
    GameObject* player = nullptr;
    GameObject* rigObject = nullptr;
    ThirdPersonCamera* rig = nullptr;
    GameObject* view = nullptr;
    GameObject* garuda = nullptr;
    CamCollision* cam = nullptr;
    GameObject* wall = nullptr;
};

TEST_F(CameraTest, ADragOnTheTouchFieldTurnsTheOrbit) {
    Build();
    EXPECT_EQ(rig->mouseSensitivity, 5) << "no stored sensitivity";
    EXPECT_FLOAT_EQ(rig->MouseMov, 0.5f);
    Drag(kFieldCentre, Vec2(60, 0), 6);  // 60 px right at 0.5 degrees a pixel
    EXPECT_NEAR(rig->yaw, 30, 1e-3f);
    EXPECT_EQ(rig->pitch, 0);
    EXPECT_EQ(field->TouchDist, Vec2(0.0f)) << "lifting the finger stops the drag";
    Seconds(0.6f);  // the angles settle (smoothing 0.12 s)
    EXPECT_NEAR(rig->currentRotation.y, 30, 0.05f);
    EXPECT_NEAR(rigObject->transform().eulerAngles().y, 30, 0.05f);
    // The rig stands dstFromTarget behind the player along its view.
    Vec3 offset = player->transform().position() - rigObject->transform().position();
    EXPECT_NEAR(glm::length(offset), 2, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(offset), rigObject->transform().forward()), 1, 1e-4f);
    // The player's movement steers by this heading.
    EXPECT_NEAR(view->transform().eulerAngles().y, 30, 0.05f);
}

TEST_F(CameraTest, ADragThatStartsOutsideTheFieldDoesNothing) {
    Build();
    Drag(Vec2(300, 500), Vec2(600, 0), 6);  // starts on the left half
    EXPECT_EQ(rig->yaw, 0);
    EXPECT_FALSE(field->Pressed);
}

TEST_F(CameraTest, PitchStopsAtItsLimitsAndTurnsBackAtOnce) {
    Build();
    Drag(kFieldCentre, Vec2(0, 300), 10);  // up: the pitch falls
    EXPECT_EQ(rig->pitch, -40);
    Drag(kFieldCentre, Vec2(0, -20), 2);  // back down a little: moves at once
    EXPECT_NEAR(rig->pitch, -30, 1e-3f);
    Drag(kFieldCentre, Vec2(0, -400), 10);
    EXPECT_EQ(rig->pitch, 85);
}

TEST_F(CameraTest, YawGrowsWithoutWrapping) {
    Build();
    for (int i = 0; i < 3; ++i) Drag(kFieldCentre, Vec2(500, 0), 5);
    EXPECT_NEAR(rig->yaw, 750, 1e-2f);
    Seconds(1);
    EXPECT_NEAR(rig->currentRotation.y, 750, 0.1f);
}

TEST_F(CameraTest, TheStoredSensitivityIsReadOnceAtTheStart) {
    settings->SetFloat("sensitivity", 2);
    Build();
    EXPECT_EQ(rig->mouseSensitivity, 2);
    settings->SetFloat("sensitivity", 9);
    Frames(2);
    EXPECT_EQ(rig->mouseSensitivity, 2);
    EXPECT_FLOAT_EQ(rig->MouseMov, 0.2f);
}

TEST_F(CameraTest, TheTouchFieldMeasuresTheFingerThatPressedIt) {
    Build();
    input->Queue(Event(InputEvent::Kind::TouchDown, kFieldCentre, 0));
    Frames(1);
    EXPECT_TRUE(field->Pressed);
    EXPECT_EQ(field->PointerId, 0);
    input->Queue(Event(InputEvent::Kind::TouchMove, kFieldCentre + Vec2(10, -4), 0));
    Frames(1);
    EXPECT_EQ(field->TouchDist, Vec2(10, -4));
    Frames(1);
    EXPECT_EQ(field->TouchDist, Vec2(0, 0)) << "a finger at rest moves nothing";
    input->Queue(Event(InputEvent::Kind::TouchUp, Vec2(0.0f), 0));
    Frames(1);
    EXPECT_FALSE(field->Pressed);
}

// Two fingers down, the camera's finger second; the other one (the running thumb) or the
// camera's own lifts first. The camera's finger is found by its id wherever it stands in
// the list of touches.
struct LiftCase {
    const char* name;
    bool fieldFingerFirst;  // the camera's finger goes down first (id 0) or second (id 1)
    bool otherLiftsFirst;
};

class TouchFieldLiftOrder : public CameraTest, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(TouchFieldLiftOrder, MeasuresOnlyItsOwnFinger) {
    const LiftCase& c = GetParam();
    Build();
    const int fieldId = c.fieldFingerFirst ? 0 : 1, otherId = 1 - fieldId;
    const Vec2 other(300, 300);  // the running thumb, off the field
    for (int id : {0, 1}) input->Queue(Event(InputEvent::Kind::TouchDown, id == fieldId ? kFieldCentre : other, id));
    Frames(1);
    ASSERT_TRUE(field->Pressed);
    ASSERT_EQ(field->PointerId, fieldId);
    input->Queue(Event(InputEvent::Kind::TouchMove, kFieldCentre + Vec2(20, 0), fieldId));
    Frames(1);
    EXPECT_EQ(field->TouchDist, Vec2(20, 0));
    if (c.otherLiftsFirst) {
        input->Queue(Event(InputEvent::Kind::TouchUp, other, otherId));
        Frames(1);
        EXPECT_EQ(field->TouchDist, Vec2(0, 0)) << "the other finger lifting turns nothing";
        Frames(1);
        EXPECT_EQ(field->TouchDist, Vec2(0, 0));
        input->Queue(Event(InputEvent::Kind::TouchMove, kFieldCentre + Vec2(30, 5), fieldId));
        Frames(1);
        EXPECT_EQ(field->TouchDist, Vec2(10, 5)) << "the camera's finger goes on turning from where it was";
        input->Queue(Event(InputEvent::Kind::TouchUp, kFieldCentre + Vec2(30, 5), fieldId));
    } else {
        input->Queue(Event(InputEvent::Kind::TouchUp, kFieldCentre + Vec2(20, 0), fieldId));
        Frames(1);
        EXPECT_FALSE(field->Pressed);
        input->Queue(Event(InputEvent::Kind::TouchMove, other + Vec2(0, 100), otherId));
        Frames(1);
        EXPECT_EQ(field->TouchDist, Vec2(0, 0)) << "the other finger moving turns nothing";
    }
    Frames(1);
    EXPECT_FALSE(field->Pressed);
    EXPECT_EQ(field->TouchDist, Vec2(0, 0));
    EXPECT_NEAR(rig->yaw, (c.otherLiftsFirst ? 30 : 20) * rig->MouseMov, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchFieldLiftOrder,
                         ::testing::Values(LiftCase{"SecondFingerOtherLiftsFirst", false, true},
                                           LiftCase{"SecondFingerLiftsFirst", false, false},
                                           LiftCase{"FirstFingerOtherLiftsFirst", true, true},
                                           LiftCase{"FirstFingerLiftsFirst", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, AWallBetweenPlayerAndCameraPullsItInUntilItClears) {
    Build(true, false);
    Frames(1);
    EXPECT_EQ(rig->dstFromTarget, 6);
    EXPECT_NEAR(glm::length(rigObject->transform().position() - player->transform().position()), 6, 1e-3f);

    // A house comes between them, 2.75 units behind the player (its near face). The
    // camera stops where the swept sphere (radius 0.2) touches it, off the wall.
    Start([&](Scene&) {}, "Other");
    Build(true, true);
    Frames(1);
    EXPECT_NEAR(rig->dstFromTarget, 2.55f, 0.01f);
    EXPECT_NEAR(glm::length(rigObject->transform().position() - player->transform().position()), 2.55f, 0.01f)
        << "the same frame's look uses the fresh distance";
    // A plain ray (no radius) stops on the wall itself.
    cam->radius = 0;
    Frames(1);
    EXPECT_NEAR(rig->dstFromTarget, 2.75f, 0.01f);
    cam->radius = 0.2f;

    // It clears: the next frame the rig is back at full distance, unsmoothed.
    wall->SetActive(false);
    Frames(1);
    EXPECT_EQ(rig->dstFromTarget, 6);
    EXPECT_NEAR(glm::length(rigObject->transform().position() - player->transform().position()), 6, 1e-3f);

    // Layers outside the mask do not block.
    wall->SetActive(true);
    wall->SetLayer(4);
    Frames(1);
    EXPECT_EQ(rig->dstFromTarget, 6);
}

TEST_F(CameraTest, InFlightTheRigTrailsTheGarudaAndCutsBackAfter) {
    Build();
    rig->yaw = 20;
    Seconds(1);
    rig->states = CurrentState::Garud;
    Frames(1);
    EXPECT_TRUE(rig->PosSet);
    EXPECT_EQ(view->transform().localPosition(), ThirdPersonCamera::kFlightOffset);
    EXPECT_NEAR(view->transform().localEulerAngles().x, 15.405f, 1e-3f);
    // Half the way each frame.
    const Vec3 first = rigObject->transform().position();
    Frames(1);
    const Vec3 second = rigObject->transform().position();
    EXPECT_NEAR(glm::length(garuda->transform().position() - second),
                0.5f * glm::length(garuda->transform().position() - first), 1e-3f);
    Frames(30);
    EXPECT_NEAR(glm::length(garuda->transform().position() - rigObject->transform().position()), 0, 1e-3f);
    EXPECT_NEAR(rigObject->transform().eulerAngles().y, 90, 0.01f) << "looking along the Garuda's level forward";

    rig->states = CurrentState::Normal;
    Frames(1);
    EXPECT_FALSE(rig->PosSet);
    EXPECT_EQ(view->transform().localPosition(), Vec3(0.0f));
    EXPECT_NEAR(rigObject->transform().eulerAngles().y, 20, 0.01f) << "the orbit resumes where it was";
}

TEST_F(CameraTest, TheFollowComponentTrailsOnItsOwn) {
    Build();
    GameObject& chase = Object(scene(), "Chase", Vec3(0.0f));
    auto& follow = chase.AddComponent<GarudFollowCam>();
    follow.Garuda = garuda->ref();
    follow.DstFromTargetForce = 2;  // clamped to 1: there at once
    follow.RotationForce = 1;
    Frames(1);
    EXPECT_EQ(chase.transform().position(), garuda->transform().position());
    EXPECT_NEAR(chase.transform().eulerAngles().y, 90, 0.01f);
    // Straight up, the level direction is the world's z.
    garuda->transform().SetEulerAngles(Vec3(-90, 0, 0));
    Frames(1);
    EXPECT_NEAR(chase.transform().forward().z, 1, 1e-4f);
}


TEST_F(CameraTest, TheSecondOrbitCameraClampsItsDistanceAndWrapsItsAngle) {
    NewTppCam* orbit = nullptr;
    Start([&](Scene& s) {
        GameObject& canvas = UiCanvas(s);
        field = &Element(s, canvas, "TouchField", Vec2(960, 540), Vec2(1920, 1080)).AddComponent<FixedTouchField>();
        player = &Object(s, "Player", Vec3(0, 0, 0));
        player->transform().SetEulerAngles(Vec3(0, 30, 0));
        GameObject& c = MainCamera(s, Vec3(0, 5, -5));
        orbit = &c.AddComponent<NewTppCam>();
        orbit->target = player->ref();
        orbit->touchField = field->refAs<FixedTouchField>();
    });
    Frames(1);
    EXPECT_NEAR(orbit->rotateAround, 345, 1e-3f) << "the target's heading - 45, wrapped into 0..360";
    EXPECT_EQ(orbit->DistanceAway, 1) << "0 is clamped to the minimum";
    EXPECT_EQ(orbit->smooth, 4);
    // A drag up moves it away, to the maximum.
    Drag(Vec2(960, 500), Vec2(0, 30), 3);
    EXPECT_EQ(orbit->DistanceAway, 2);
    // Something in the way: it slides in front and smooths faster from then on.
    GameObject& wall = Object(scene(), "Wall", orbit->camPosition + Vec3(0, 0, 0));
    wall.AddComponent<BoxCollider>().size = Vec3(20, 20, 0.2f);
    wall.transform().SetPosition((player->transform().position() + Vec3(0, 2, 0) + orbit->camPosition) * 0.5f);
    orbit->CamOcclusion = 1;
    Frames(1);
    EXPECT_EQ(orbit->smooth, 10);
    wall.SetActive(false);
    Frames(1);
    EXPECT_EQ(orbit->smooth, 10) << "it stays at 10";
}

}  // namespace
}  // namespace game::adventure_test
