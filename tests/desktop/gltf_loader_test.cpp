/*
 * Each test writes a small glTF file into a temporary folder, loads it with LoadGltfMesh and
 * checks the mesh, or the error text when loading must fail. TriangleGltf builds the file in
 * memory: Append packs positions, normals and indices into one buffer, and Base64 embeds it as a
 * data URI, so one text file holds the whole model. The fixture makes the folder before a test and
 * deletes it afterwards, so files do not outlive the test that wrote them.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mesh/gltf_loader.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Packs three bytes into 24 bits and writes them as four 6-bit digits. Bytes missing from the last
// group count as zero, and '=' takes the place of their digits: the single byte 0x4D gives v =
// 0x4D0000, digits 19 and 16, hence "TQ==". Empty input gives an empty string.
std::string Base64(const std::vector<unsigned char>& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v =
            bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// Copies the values as they lie in memory, so T must be a plain number type and the bytes follow
// the host's order. glTF buffers are little-endian, so the host has to be as well.
template <class T>
void Append(std::vector<unsigned char>& bytes, const std::vector<T>& values) {
    const auto* p = reinterpret_cast<const unsigned char*>(values.data());
    bytes.insert(bytes.end(), p, p + values.size() * sizeof(T));
}

// One triangle in the x-y plane facing +z (glTF's frame), indexed, under a node that
// moves it by `translation`. positionCount lets a test claim more vertices than stored.
std::string TriangleGltf(const char* translation = "[0, 0, 0]", int positionCount = 3, bool withNormals = true) {
    // The order and sizes here must agree with the fixed bufferViews below: 36 bytes of positions
    // at 0, 36 of normals at 36, then the indices at 72. Padding makes the buffer 80 bytes, while
    // the index view covers only the 6 in use.
    std::vector<unsigned char> bytes;
    Append(bytes, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
    Append(bytes, std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1});
    Append(bytes, std::vector<std::uint16_t>{0, 1, 2, 0});  // padded to 4 bytes
    // Only the attribute is dropped; the normals stay in the buffer, so the later offsets hold
    // either way.
    std::string normals = withNormals ? R"(, "NORMAL": 1)" : "";
    return R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0, "translation": )" +
           std::string(translation) + R"(}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0)" +
           normals + R"(}, "indices": 2}]}],
  "buffers": [{"byteLength": )" +
           std::to_string(bytes.size()) + R"(, "uri": "data:application/octet-stream;base64,)" + Base64(bytes) + R"("}],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 36},
    {"buffer": 0, "byteOffset": 36, "byteLength": 36},
    {"buffer": 0, "byteOffset": 72, "byteLength": 6}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": )" +
           std::to_string(positionCount) + R"(, "type": "VEC3",
     "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
    {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}
  ]
})";
}

class GltfLoaderTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path file = dir_ / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path reaches the loader.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::path(::testing::TempDir()) / ("gltf-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(GltfLoaderTest, ReadsTrianglesIntoTheEngineFrame) {
    std::string error;
    auto mesh = LoadGltfMesh(Write("tri.gltf", TriangleGltf("[2, 0, 0]")), error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->vertexCount(), 3u);
    ASSERT_EQ(mesh->triangleCount(), 1u);
    // x is mirrored after the node's transform: (0,0,0) moved to x = 2 lands at x = -2.
    EXPECT_EQ(mesh->positions[0], Vec3(-2, 0, 0));
    EXPECT_EQ(mesh->positions[1], Vec3(-3, 0, 0));
    EXPECT_EQ(mesh->normals[0], Vec3(0, 0, 1));
    // The winding turns with the mirror, so the face still turns towards its normal.
    const auto& i = mesh->indices;
    // Mirrored, the corners are (-2,0,0), (-3,0,0) and (-2,1,0). Kept in the order 0, 1, 2 their
    // cross product would be (0,0,-1), against the normal; swapping two corners gives (0,0,1).
    Vec3 face =
        glm::cross(mesh->positions[i[1]] - mesh->positions[i[0]], mesh->positions[i[2]] - mesh->positions[i[0]]);
    EXPECT_GT(glm::dot(face, mesh->normals[0]), 0);
}

TEST_F(GltfLoaderTest, ComputesMissingNormalsFromTheFaces) {
    std::string error;
    auto mesh = LoadGltfMesh(Write("flat.gltf", TriangleGltf("[0, 0, 0]", 3, false)), error);
    ASSERT_TRUE(mesh) << error;
    for (Vec3 n : mesh->normals) EXPECT_EQ(n, Vec3(0, 0, 1));
}

TEST_F(GltfLoaderTest, BadFilesSayWhatIsWrong) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // The overrun case claims 1000 positions of 12 bytes, 12000 in all, where the view holds 36.
    // The nomesh case is valid JSON with a node but no mesh, so it has to get past parsing to
    // fail.
    const Case cases[] = {
        {"empty.gltf", "", "not a glTF 2.0 file"},
        {"junk.gltf", "{ this is not json", "not a glTF 2.0 file"},
        {"nomesh.gltf", R"({"asset": {"version": "2.0"}, "nodes": [{}]})", "holds no triangles"},
        {"overrun.gltf", TriangleGltf("[0, 0, 0]", 1000), "past the end"},
        {"junk.glb", "glTF garbage", "not a glTF 2.0 file"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(LoadGltfMesh(Write(c.name, c.text), error)) << c.name;
        EXPECT_THAT(error, HasSubstr(c.says)) << c.name;
    }
    std::string error;
    EXPECT_FALSE(LoadGltfMesh(dir_ / "missing.gltf", error));
    EXPECT_EQ(error, "no such file");
}

}  // namespace
}  // namespace engine
