// Mesh colliders: the triangles of a built-in shape or a glTF file collide, and queries
// test the triangles rather than a box around them.

#include <filesystem>
#include <fstream>

#include "platform/media/content_folder.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "physics_test.hpp"

namespace engine::physics_test {
namespace {

class MeshColliderTest : public PhysicsTest {
protected:
    static MeshCollider& StaticMesh(Scene& s, const std::string& name, Vec3 position, PrimitiveMesh mesh) {
        GameObject& o = Object(s, name, position);
        MeshCollider& c = o.AddComponent<MeshCollider>();
        c.mesh = MeshSource::Primitive(mesh);
        return c;
    }
};

// A sphere's box would be hit near its corners; its triangles are not.
TEST_F(MeshColliderTest, RaysMeetTheTrianglesNotTheBoxAroundThem) {
    Build([](Scene& s) { StaticMesh(s, "Ball", Vec3(0.0f), PrimitiveMesh::Sphere); });
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast(Vec3(0.45f, 0.45f, -5), Vec3(0, 0, 1), hit));
    ASSERT_TRUE(world.Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1, 0.05f);
    EXPECT_EQ(hit.gameObject->name(), "Ball");
    // Both faces: from inside the sphere the far wall is hit.
    ASSERT_TRUE(world.Raycast(Vec3(0.0f), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 0.5f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1, 0.05f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MeshColliderTest, SweepsAndOverlapsTestTheTriangles) {
    Build([](Scene& s) {
        MeshCollider& ground = StaticMesh(s, "Ground", Vec3(0.0f), PrimitiveMesh::Plane);  // 10 x 10 at y = 0
        ground.transform().SetLocalScale(Vec3(2, 1, 2));
    });
    RaycastHit hit;
    ASSERT_TRUE(world.SphereCast(Vec3(3, 5, 3), 0.5f, Vec3(0, -1, 0), hit, 10));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    // The scale reaches to 10 from the centre; past it nothing is there.
    EXPECT_TRUE(world.SphereCast(Vec3(9.6f, 5, 0), 0.5f, Vec3(0, -1, 0), hit, 10));
    EXPECT_FALSE(world.SphereCast(Vec3(10.6f, 5, 0), 0.5f, Vec3(0, -1, 0), hit, 10));
    // A sweep along the plane's edge touches it from the side.
    ASSERT_TRUE(world.SphereCast(Vec3(14, 0, 0), 0.5f, Vec3(-1, 0, 0), hit, 10));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, 1, 1e-3f);

    EXPECT_EQ(world.OverlapSphere(Vec3(0, 0.4f, 0), 0.5f).size(), 1u);
    EXPECT_TRUE(world.OverlapSphere(Vec3(0, 0.6f, 0), 0.5f).empty());
    EXPECT_TRUE(world.OverlapSphere(Vec3(0, -0.6f, 0), 0.5f).empty());
}

// Uneven ground: a ball rolls down a tilted mesh and comes to rest on its triangles.
TEST_F(MeshColliderTest, BallsRestOnAndRollDownMeshGround) {
    RigidBody* flat = nullptr;
    RigidBody* sloped = nullptr;
    Build([&](Scene& s) {
        StaticMesh(s, "Flat", Vec3(0.0f), PrimitiveMesh::Plane);
        MeshCollider& slope = StaticMesh(s, "Slope", Vec3(30, 0, 0), PrimitiveMesh::Plane);
        slope.transform().SetLocalRotation(Euler(Vec3(0, 0, 20)));
        flat = &Ball(s, "OnFlat", Vec3(0, 2, 0));
        sloped = &Ball(s, "OnSlope", Vec3(30, 2, 0));
    });
    Frames(100);
    EXPECT_NEAR(flat->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(flat->transform().position().x, 0, 0.01f);
    Vec3 moved = sloped->transform().position() - Vec3(30, 2, 0);
    Vec3 surfaceX = Euler(Vec3(0, 0, 20)) * Vec3(1, 0, 0);
    EXPECT_GT(std::abs(moved.x), 0.5f) << "the ball should roll on the slope";
    EXPECT_LT(moved.x * surfaceX.y, 0) << "it rolls toward the lower side";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MeshColliderTest, TakesTheRenderersMeshWhenItHasNoneOfItsOwn) {
    Build([](Scene& s) {
        GameObject& o = Object(s, "Drawn", Vec3(0.0f));
        o.AddComponent<MeshRenderer>().mesh = MeshSource::Primitive(PrimitiveMesh::Sphere);
        o.AddComponent<MeshCollider>();
    });
    EXPECT_FALSE(world.Raycast(Vec3(0.45f, 0.45f, -5), Vec3(0, 0, 1)));
    EXPECT_TRUE(world.Raycast(Vec3(0, 0, -5), Vec3(0, 0, 1)));
    EXPECT_TRUE(Errors().empty());
}

// On a body the mesh collides as its hull: a cube mesh lands flat on the ground.
TEST_F(MeshColliderTest, OnABodyTheMeshCollidesAsItsHull) {
    RigidBody* crate = nullptr;
    Build([&](Scene& s) {
        StaticBox(s, "Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        GameObject& o = Object(s, "Crate", Vec3(0, 2, 0));
        o.AddComponent<MeshCollider>().mesh = MeshSource::Primitive(PrimitiveMesh::Cube);
        crate = &o.AddComponent<RigidBody>();
    });
    Frames(100);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MeshColliderTest, AGltfFileUnderTheContentFolder) {
    const auto dir = std::filesystem::temp_directory_path() / ("sprout_mesh_collider_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "meshes");
    // One triangle in the y = 0 plane (glTF mirrors x into the engine's frame).
    {
        std::ofstream f(dir / "meshes" / "tri.gltf");
        f << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
 "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
 "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[-4,0,-4],"max":[4,0,4]}],
 "bufferViews":[{"buffer":0,"byteLength":36}],
 "buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,AACAwAAAAAAAAIDAAACAQAAAAAAAAIDAAAAAAAAAAAAAAIBA"}]})";
    }
    engine.AddModule(std::make_unique<ContentFolder>(dir));
    Build([](Scene& s) {
        GameObject& o = Object(s, "Tri", Vec3(0.0f));
        o.AddComponent<MeshCollider>().mesh = MeshSource::FromFile("meshes/tri.gltf");
    });
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(0, 3, -1), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
    EXPECT_FALSE(world.Raycast(Vec3(3.9f, 3, 3.9f), Vec3(0, -1, 0)));
    EXPECT_TRUE(Errors().empty());
    std::filesystem::remove_all(dir);
}

struct BadMesh {
    const char* name;
    std::function<void(GameObject&)> add;
    const char* error;
};

class MeshColliderErrors : public MeshColliderTest, public ::testing::WithParamInterface<BadMesh> {};

// A mesh that cannot be used is reported once, naming the object; the collider stands
// in as a unit cube.
TEST_P(MeshColliderErrors, FallBackToAUnitCube) {
    Build([](Scene& s) { GetParam().add(Object(s, "Odd", Vec3(0.0f))); });
    Frames(3);
    ASSERT_THAT(Errors(), ::testing::ElementsAre(::testing::HasSubstr(GetParam().error)));
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("object 'Odd'"));
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("using the default shape"));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(0.45f, 0.45f, -5), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshColliderErrors,
    ::testing::Values(
        BadMesh{"NoMeshAnywhere", [](GameObject& o) { o.AddComponent<MeshCollider>(); }, "MeshCollider has no mesh"},
        BadMesh{"NoContentFolder",
                [](GameObject& o) { o.AddComponent<MeshCollider>().mesh = MeshSource::FromFile("meshes/hill.gltf"); },
                "no content folder to load 'meshes/hill.gltf'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshColliderTest, AMissingFileIsNamed) {
    const auto dir = std::filesystem::temp_directory_path() / ("sprout_mesh_missing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine.AddModule(std::make_unique<ContentFolder>(dir));
    Build([](Scene& s) {
        Object(s, "Hill", Vec3(0.0f)).AddComponent<MeshCollider>().mesh = MeshSource::FromFile("meshes/hill.gltf");
    });
    Frames(1);
    EXPECT_THAT(Errors(), ::testing::ElementsAre(::testing::AllOf(::testing::HasSubstr("object 'Hill'"),
                                                                  ::testing::HasSubstr("'meshes/hill.gltf'"))));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::physics_test
