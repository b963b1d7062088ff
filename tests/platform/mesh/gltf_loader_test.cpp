// glTF meshes: the container forms (.gltf with data: URIs or files beside it, .glb), the
// node tree, the accessor types, and a clear error for every kind of broken file.

#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/mesh/gltf_loader.hpp"
#include "support/case_name.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit digits. Bytes
// missing at the end count as 0 and their digits become '=': the single byte 0x01 gives the digits
// 0 and 16, so "AQ==".
std::string Base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Goes through unsigned char because a plain char may be negative, and its sign bits would
    // then spill into the other digits.
    auto at = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = at(i) << 16 | (i + 1 < bytes.size() ? at(i + 1) << 8 : 0) | (i + 2 < bytes.size() ? at(i + 2) : 0);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// Appends each value just as it lies in memory. glTF buffers are little-endian, so the tests count
// on a little-endian machine. The type is named at the call, as in Append<float>, so that plain
// integer literals take the intended width.
template <class T>
void Append(std::string& bytes, std::initializer_list<T> values) {
    for (T v : values) {
        char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        bytes.append(raw, sizeof(T));
    }
}

// A file under construction: its JSON and its one buffer's bytes, written as any of the
// container forms.
struct Gltf {
    // The buffer's byteLength in here does not follow `bin`. A test that changes the size of `bin`
    // has to set it as well.
    json doc;
    std::string bin;

    // One triangle in the x-y plane facing +z (glTF's frame), indexed by unsigned shorts,
    // under a node that moves it 2 along x.
    static Gltf Triangle() {
        Gltf g;
        // Positions fill bytes 0 to 35 and normals bytes 36 to 71, three floats for each of three
        // vertices. The indices start at byte 72.
        Append<float>(g.bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});
        Append<float>(g.bin, {0, 0, 1, 0, 0, 1, 0, 0, 1});
        // Three indices take 6 bytes and the fourth short is only padding. That is why the last
        // view says 6 while the buffer says 80.
        Append<std::uint16_t>(g.bin, {0, 1, 2, 0});  // padded to 4 bytes
        // Accessor 0 holds the positions, 1 the normals and 2 the indices, each in the view of the
        // same number. The bad-file table patches these entries by number and expects the sizes 36
        // and 80 in its messages, so a change of layout has to be carried over there.
        g.doc = json::parse(R"({
          "asset": {"version": "2.0"},
          "scene": 0,
          "scenes": [{"nodes": [0]}],
          "nodes": [{"mesh": 0, "translation": [2, 0, 0]}],
          "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}],
          "buffers": [{"byteLength": 80}],
          "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": 36},
            {"buffer": 0, "byteOffset": 36, "byteLength": 36},
            {"buffer": 0, "byteOffset": 72, "byteLength": 6}
          ],
          "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
            {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}
          ]
        })");
        return g;
    }

    std::string WithDataUri() const {
        // Works on a copy, so the same Gltf can still be written in another form. A uri already
        // set in the copy is replaced.
        json d = doc;
        d["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(bin);
        return d.dump();
    }

    // Writes a 12-byte header, then the JSON chunk, then the binary chunk, each chunk with 8 bytes
    // of length and type in front. This puts the version at byte 4, the total length at 8, the
    // JSON chunk's length at 12, its type at 16 and its text at 20. The bad GLB rows below patch
    // or cut the file at these offsets.
    std::string Glb() const {
        // Chunks have to end on a multiple of 4 bytes. JSON is padded with spaces, which a parser
        // skips, and the buffer with zeros; the lengths written below include the padding.
        std::string text = doc.dump();
        while (text.size() % 4) text += ' ';
        std::string body = bin;
        while (body.size() % 4) body += '\0';
        std::string out = "glTF";
        Append<std::uint32_t>(out, {2, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + body.size())});
        Append<std::uint32_t>(out, {static_cast<std::uint32_t>(text.size()), 0x4E4F534A});
        out += text;
        Append<std::uint32_t>(out, {static_cast<std::uint32_t>(body.size()), 0x004E4942});
        return out + body;
    }
};

class GltfLoaderTest : public ::testing::Test {
protected:
    // The temporary stream is closed at the end of its statement, so the file is complete when the
    // path is returned. Writing to a name again replaces the old contents.
    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path file = dir_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    void SetUp() override {
        // The process id keeps test processes that run side by side from writing into, or
        // removing, each other's folder.
        dir_ = fs::path(::testing::TempDir()) / ("gltf-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(GltfLoaderTest, ReadsTrianglesIntoTheEngineFrame) {
    std::string error;
    auto mesh = LoadGltfMesh(Write("tri.gltf", Gltf::Triangle().WithDataUri()), error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->vertexCount(), 3u);
    ASSERT_EQ(mesh->triangleCount(), 1u);
    // x is mirrored after the node's transform: (0,0,0) moved to x = 2 lands at x = -2.
    EXPECT_EQ(mesh->positions[0], Vec3(-2, 0, 0));
    // Vertex 1 is at x = 1, moves to 3 with its node and is mirrored to -3.
    EXPECT_EQ(mesh->positions[1], Vec3(-3, 0, 0));
    EXPECT_EQ(mesh->normals[0], Vec3(0, 0, 1));
    // The winding turns with the mirror, so the face still turns towards its normal.
    const auto& i = mesh->indices;
    // The loaded indices run 0, 2, 1, so the edges are (0, 1, 0) and (-1, 0, 0), and their cross
    // product is (0, 0, 1), along the normal. With the file's order 0, 1, 2 kept, it would point
    // to -z.
    Vec3 face =
        glm::cross(mesh->positions[i[1]] - mesh->positions[i[0]], mesh->positions[i[2]] - mesh->positions[i[0]]);
    EXPECT_GT(glm::dot(face, mesh->normals[0]), 0);
}

TEST_F(GltfLoaderTest, EveryContainerFormGivesTheSameMesh) {
    const Gltf g = Gltf::Triangle();
    // The file name holds a space and the uri spells it %20, so the external forms load only if
    // the escape is decoded.
    Write("tri data.bin", g.bin);
    Gltf external = g;
    external.doc["buffers"][0]["uri"] = "tri%20data.bin";
    std::string error;
    // The data: URI form serves as the reference, since the other tests in this file build on it.
    auto reference = LoadGltfMesh(Write("data.gltf", g.WithDataUri()), error);
    ASSERT_TRUE(reference) << error;
    const std::pair<const char*, std::string> forms[] = {
        {"external.gltf", external.doc.dump()},
        {"binary.glb", g.Glb()},
        {"binary-external.glb", external.Glb()},  // a .glb may name files as well
    };
    for (const auto& [name, bytes] : forms) {
        auto mesh = LoadGltfMesh(Write(name, bytes), error);
        ASSERT_TRUE(mesh) << name << ": " << error;
        EXPECT_EQ(mesh->positions, reference->positions) << name;
        EXPECT_EQ(mesh->indices, reference->indices) << name;
    }
}

TEST_F(GltfLoaderTest, ReadsTheCheckedInFixtureWithItsBufferFile) {
    // A quad under a parent node lifted by 2, its own node moved by 3 along z by a matrix;
    // the buffer is in "quad data.bin", named with a %-escape.
    std::string error;
    // SPROUT_TEST_DIR comes from the build, so the fixture is found whatever folder the test is
    // started in.
    auto mesh = LoadGltfMesh(fs::path(SPROUT_TEST_DIR) / "fixtures/gltf/quad.gltf", error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->triangleCount(), 2u);
    // The y of 2 is the parent's lift and the z of 4 includes the node's own move of 3, so one
    // corner checks that both transforms are applied.
    EXPECT_EQ(mesh->positions[2], Vec3(-1, 2, 4));
    for (Vec3 n : mesh->normals) EXPECT_EQ(n, Vec3(0, 1, 0));  // computed from the faces
}

TEST_F(GltfLoaderTest, ComputesMissingNormalsFromTheFaces) {
    Gltf g = Gltf::Triangle();
    // Only the reference to the normals goes. Their accessor stays in the file unused, which is no
    // error.
    g.doc["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL");
    std::string error;
    auto mesh = LoadGltfMesh(Write("flat.gltf", g.WithDataUri()), error);
    ASSERT_TRUE(mesh) << error;
    // The computed normal equals the one the file used to store. It has to agree with the mirrored
    // triangle, so a flipped winding would show up here as (0, 0, -1).
    for (Vec3 n : mesh->normals) EXPECT_EQ(n, Vec3(0, 0, 1));
}

TEST_F(GltfLoaderTest, ReadsEveryIndexTypeAndUnindexedTriangles) {
    struct Case {
        const char* name;
        int componentType;
        std::string indices;
    };
    std::string bytes8, bytes32;
    // The fourth byte pads the indices to 4 bytes. The accessor still counts 3, so it is never
    // used as an index.
    Append<std::uint8_t>(bytes8, {0, 1, 2, 0});
    Append<std::uint32_t>(bytes32, {0, 1, 2});
    for (const Case& c : {Case{"bytes", 5121, bytes8}, Case{"ints", 5125, bytes32}, Case{"none", 0, ""}}) {
        Gltf g = Gltf::Triangle();
        // Drops the old indices and keeps the 72 bytes of positions and normals, so the new ones
        // start at the offset the third view already has.
        g.bin.resize(72);
        g.bin += c.indices;
        // The sizes follow the new contents: 72 + 4 = 76 bytes for the byte indices, 72 + 12 = 84
        // for the ints and 72 for none.
        g.doc["buffers"][0]["byteLength"] = g.bin.size();
        g.doc["bufferViews"][2]["byteLength"] = c.indices.size();
        g.doc["accessors"][2]["componentType"] = c.componentType;
        // Without this key the vertices are taken in order. Accessor 2 is left with component type
        // 0 and an empty view, which does no harm as nothing refers to it any more.
        if (c.componentType == 0) g.doc["meshes"][0]["primitives"][0].erase("indices");
        std::string error;
        auto mesh = LoadGltfMesh(Write(std::string(c.name) + ".gltf", g.WithDataUri()), error);
        ASSERT_TRUE(mesh) << c.name << ": " << error;
        // 0, 1, 2 from the file with the last two swapped for the mirrored x axis; vertices
        // without indices come out the same way.
        EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 2, 1})) << c.name;
    }
}

TEST_F(GltfLoaderTest, ReadsInterleavedAndNormalizedAttributes) {
    // Positions and texture coordinates (normalised unsigned shorts) interleaved in one
    // view of 16-byte elements.
    Gltf g = Gltf::Triangle();
    g.bin.clear();
    // Each vertex takes 12 bytes of position and 4 of texture coordinates, so three make the 48
    // bytes of the first view.
    for (int v = 0; v < 3; ++v) {
        Append<float>(g.bin, {v == 1 ? 1.0f : 0.0f, v == 2 ? 1.0f : 0.0f, 0});
        // As a normalised unsigned short 65535 reads as 1.0, so vertex 1 has u = 1 and the other
        // two have u = 0.
        Append<std::uint16_t>(g.bin, {static_cast<std::uint16_t>(v == 1 ? 65535 : 0), 0});
    }
    Append<std::uint16_t>(g.bin, {0, 1, 2, 0});
    g.doc["buffers"][0]["byteLength"] = g.bin.size();
    // The stride is what leads from one vertex to the next. Without it, positions would be read as
    // tightly packed, every 12 bytes, and run into the texture coordinates.
    g.doc["bufferViews"] = json::parse(R"([{"buffer": 0, "byteLength": 48, "byteStride": 16},
                                           {"buffer": 0, "byteOffset": 48, "byteLength": 6}])");
    g.doc["accessors"] = json::parse(R"([
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
        {"bufferView": 0, "byteOffset": 12, "componentType": 5123, "normalized": true, "count": 3, "type": "VEC2"},
        {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}])");
    // Replaces the whole set, which also drops NORMAL: accessor 1 now holds the texture
    // coordinates.
    g.doc["meshes"][0]["primitives"][0]["attributes"] = json{{"POSITION", 0}, {"TEXCOORD_0", 1}};
    std::string error;
    auto mesh = LoadGltfMesh(Write("interleaved.gltf", g.WithDataUri()), error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->positions[2], Vec3(-2, 1, 0));
    // The file stores (1, 0) for this vertex, and v becomes 1 - 0 = 1. Vertex 0 goes from (0, 0)
    // to (0, 1) in the same way.
    EXPECT_EQ(mesh->uvs[1], Vec2(1, 1));  // v is flipped to the renderer's convention
    EXPECT_EQ(mesh->uvs[0], Vec2(0, 1));
}

TEST_F(GltfLoaderTest, WalksTheNodeTree) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        std::vector<Vec3> firstCorners;  // position 0 of each placed copy
    };
    // The expected corners include the mirrored x. Vertex 0 of the triangle is the origin, so each
    // corner shows where a node puts its own origin.
    const Case cases[] = {
        {"children take their parent's transform",
         [](json& d) {
             // The parent's scale also acts on the child's move: x is 1 * 2 = 2, mirrored to -2,
             // and y is the parent's 5.
             d["nodes"] = json::parse(R"([{"translation": [0, 5, 0], "scale": [2, 2, 2], "children": [1]},
                                          {"mesh": 0, "translation": [1, 0, 0]}])");
         },
         {Vec3(-2, 5, 0)}},
        {"a rotation turns the mesh",
         [](json& d) { d["nodes"][0] = json::parse(R"({"mesh": 0, "rotation": [0, 0, 0.7071068, 0.7071068]})"); },
         {Vec3(0, 0, 0)}},
        {"the chosen scene only",
         [](json& d) {
             // Both nodes carry the mesh but scene 1 lists only the second, so a copy at x = -2
             // would mean that the wrong scene or all nodes were read.
             d["nodes"].push_back(json::parse(R"({"mesh": 0, "translation": [7, 0, 0]})"));
             d["scenes"].push_back(json::parse(R"({"nodes": [1]})"));
             d["scene"] = 1;
         },
         {Vec3(-7, 0, 0)}},
        {"without scenes every root node",
         [](json& d) {
             d.erase("scene");
             d.erase("scenes");
             // Node 2 is a child of node 1 and therefore no root. It must appear once, at 7 + 1 =
             // 8, and not a second time at 1.
             d["nodes"].push_back(json::parse(R"({"mesh": 0, "translation": [7, 0, 0], "children": [2]})"));
             d["nodes"].push_back(json::parse(R"({"mesh": 0, "translation": [1, 0, 0]})"));
         },
         {Vec3(-2, 0, 0), Vec3(-7, 0, 0), Vec3(-8, 0, 0)}},
    };
    for (const Case& c : cases) {
        Gltf g = Gltf::Triangle();
        c.change(g.doc);
        std::string error;
        auto mesh = LoadGltfMesh(Write("tree.gltf", g.WithDataUri()), error);
        ASSERT_TRUE(mesh) << c.name << ": " << error;
        // Each placed copy adds its own 3 vertices, so copy i starts at position 3 * i. The copies
        // are expected in the order of the tree walk.
        ASSERT_EQ(mesh->vertexCount(), 3 * c.firstCorners.size()) << c.name;
        for (std::size_t i = 0; i < c.firstCorners.size(); ++i)
            EXPECT_LT(glm::length(mesh->positions[3 * i] - c.firstCorners[i]), 1e-5f) << c.name << " copy " << i;
    }
    // Turned 90 degrees about z, (1, 0, 0) goes to (0, 1, 0).
    Gltf turned = Gltf::Triangle();
    // The rotation row in the table compares only vertex 0, which lies on the axis and does not
    // move. Vertex 1 shows the angle and the direction of the turn.
    turned.doc["nodes"][0] = json::parse(R"({"mesh": 0, "rotation": [0, 0, 0.7071068, 0.7071068]})");
    std::string error;
    auto mesh = LoadGltfMesh(Write("turned.gltf", turned.WithDataUri()), error);
    ASSERT_TRUE(mesh) << error;
    // The quaternion is rounded to seven digits, so the result is compared by distance and not for
    // equality. Its x is 0, so the mirror does not show.
    EXPECT_LT(glm::length(mesh->positions[1] - Vec3(0, 1, 0)), 1e-5f);
}

struct BadCase {
    const char* name;
    // Gets a fresh triangle for each test, so it may change it freely.
    std::function<std::string(Gltf&)> file;  // changes the triangle and gives the file's bytes
    const char* says;
};

// Lets gtest print a row by its name; without it a failure would show the raw bytes of the struct.
// It has to stay in BadCase's namespace to be found.
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

// Change the JSON, keep the buffer in a data: URI.
std::function<std::string(Gltf&)> Json(std::function<void(json&)> change) {
    // The change is captured by value, because the returned function runs long after this call has
    // ended.
    return [change](Gltf& g) {
        change(g.doc);
        return g.WithDataUri();
    };
}

// Name the buffer by `uri`.
std::function<std::string(Gltf&)> Uri(std::string uri) {
    return [uri](Gltf& g) {
        g.doc["buffers"][0]["uri"] = uri;
        // The bytes of `bin` are left out, so the loader can get the buffer only through the uri.
        return g.doc.dump();
    };
}

// The rows that patch the triangle start from a valid file, so the message has to come from the
// patch. `says` is a fragment that gives the place in the JSON, the reason or both. A new row
// needs a distinct name, which tells the cases apart in the output.
std::vector<BadCase> BadCases() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The numbers in the messages follow from the triangle's layout. A view of 6 bytes moved to
    // byte 76 reaches 82 of 80. Three positions of 12 bytes read from byte 4 end at byte 40, past
    // a view of 36.
    return {
        {"empty file", [](Gltf&) { return std::string(); }, "not glTF: the JSON does not parse"},
        {"not JSON", [](Gltf&) { return std::string("{ this is not json"); }, "not glTF: the JSON does not parse"},
        {"number too large", [](Gltf&) { return std::string(R"({"asset": {"version": 9e9999}})"); },
         "not glTF: the JSON does not parse (number overflow"},
        {"JSON array", [](Gltf&) { return std::string("[1, 2]"); }, "not glTF: the JSON is not an object"},
        {"no asset", Json([](json& d) { d.erase("asset"); }), "asset.version is missing"},
        {"glTF 1", Json([](json& d) { d["asset"]["version"] = "1.0"; }), "only glTF 2.x is read"},
        {"no triangles", [](Gltf&) { return std::string(R"({"asset": {"version": "2.0"}, "nodes": [{}]})"); },
         "holds no triangles"},
        {"lines only", Json([](json& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }), "holds no triangles"},
        {"unknown mode", Json([](json& d) { d["meshes"][0]["primitives"][0]["mode"] = 9; }),
         "meshes[0].primitives[0].mode: 9 is not a glTF primitive mode"},
        {"missing accessor", Json([](json& d) { d["meshes"][0]["primitives"][0]["indices"] = 9; }),
         "meshes[0].primitives[0].indices: there is no accessors[9]"},
        {"negative accessor", Json([](json& d) { d["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = -1; }),
         "attributes.POSITION: not an accessor index"},
        {"index past the vertices",
         [](Gltf& g) {
             // Indices start at byte 72 with 2 bytes each, so byte 74 is the low byte of element
             // 1, which turns from 1 into 7.
             g.bin[74] = 7;
             return g.WithDataUri();
         },
         "indices: index 7 (element 1) is past the 3 vertices"},
        {"positions as shorts", Json([](json& d) { d["accessors"][0]["componentType"] = 5123; }),
         "POSITION: accessor of unsigned shorts; POSITION takes float"},
        {"positions as pairs", Json([](json& d) { d["accessors"][0]["type"] = "VEC2"; }),
         "POSITION: accessor of 2 components per element; POSITION takes 3"},
        {"signed indices", Json([](json& d) { d["accessors"][2]["componentType"] = 5122; }),
         "indices: accessor of shorts; indices take single unsigned bytes, shorts or ints"},
        {"unknown component type", Json([](json& d) { d["accessors"][1]["componentType"] = 9999; }),
         "accessors[1].componentType: 9999 is not a glTF component type"},
        {"unknown element type", Json([](json& d) { d["accessors"][1]["type"] = "VEC7"; }),
         "accessors[1].type: not one of SCALAR"},
        {"count as text", Json([](json& d) { d["accessors"][0]["count"] = "3"; }),
         "accessors[0].count: not a whole number"},
        {"no count", Json([](json& d) { d["accessors"][0].erase("count"); }), "accessors[0]: has no count"},
        {"sparse accessor", Json([](json& d) { d["accessors"][0]["sparse"] = json::object(); }),
         "accessors[0]: sparse accessors are not read"},
        {"accessor without view", Json([](json& d) { d["accessors"][0].erase("bufferView"); }),
         "accessors[0]: has no bufferView"},
        {"accessor past its view", Json([](json& d) { d["accessors"][0]["count"] = 1000; }),
         "accessors[0]: 1000 elements from byte 0 reach past the end of bufferViews[0], which has 36"},
        {"accessor offset past its view", Json([](json& d) { d["accessors"][1]["byteOffset"] = 4; }),
         "accessors[1]: 3 elements from byte 4 reach past the end of bufferViews[1]"},
        {"view past its buffer", Json([](json& d) { d["bufferViews"][2]["byteOffset"] = 76; }),
         "bufferViews[2]: reaches byte 82 of buffers[0], which has 80"},
        {"odd stride", Json([](json& d) { d["bufferViews"][0]["byteStride"] = 6; }),
         "bufferViews[0].byteStride: must be a multiple of 4"},
        {"missing view", Json([](json& d) { d["accessors"][1]["bufferView"] = 3; }),
         "accessors[1].bufferView: there is no bufferViews[3]"},
        {"buffer too short", Json([](json& d) { d["buffers"][0]["byteLength"] = 200; }),
         "buffers[0]: holds 80 bytes, fewer than its byteLength of 200"},
        {"buffer without uri", [](Gltf& g) { return g.doc.dump(); },
         "buffers[0]: has no uri, and only the first buffer of a .glb file may leave it out"},
        {"data URI not base64", Uri("data:text/plain,abc"),
         "buffers[0].uri: a data: URI that is not base64"},
        {"broken base64", Uri("data:;base64,AB!D"),
         "buffers[0].uri: its base64 data holds a character that is not base64"},
        {"buffer file missing", Uri("nothing.bin"),
         "buffers[0].uri: 'nothing.bin': no such file"},
        {"buffer file outside the folder", Uri("../outside.bin"),
         "buffers[0].uri: '../outside.bin'"},
        {"buffer at an absolute path", Uri("/etc/passwd"),
         "is not a file beside the glTF file"},
        {"buffer on the web", Uri("https://example.com/a.bin"),
         "is not a file beside the glTF file"},
        {"broken escape", Uri("a%2"), "buffers[0].uri: a broken %-escape"},
        {"missing mesh", Json([](json& d) { d["nodes"][0]["mesh"] = 4; }), "nodes[0].mesh: there is no meshes[4]"},
        {"missing scene", Json([](json& d) { d["scene"] = 5; }), "scene: there is no scenes[5]"},
        {"missing node", Json([](json& d) { d["scenes"][0]["nodes"] = {0, 3}; }), "the node tree: there is no nodes[3]"},
        {"node in a cycle", Json([](json& d) { d["nodes"][0]["children"] = {0}; }),
         "nodes[0]: appears twice in the node tree"},
        {"short translation", Json([](json& d) { d["nodes"][0]["translation"] = {1, 2}; }),
         "nodes[0].translation: not an array of 3 numbers"},
        {"scale beyond float", Json([](json& d) { d["nodes"][0]["scale"] = {1e300, 1, 1}; }),
         "nodes[0].scale: holds a number out of range"},
        {"scale that overflows the vertices", Json([](json& d) {
             // Each 3e38 fits in a float, whose largest value is about 3.4e38, so the node itself
             // is accepted. Vertex 0 stays at 3e38, but vertex 1 comes to 1 * 3e38 + 3e38 = 6e38,
             // so it is the one named. The 1e300 in the row before fails earlier, as the scale is
             // read.
             d["nodes"][0]["translation"] = {3e38, 0, 0};
             d["nodes"][0]["scale"] = {3e38, 1, 1};
         }),
         "vertex 1 lands out of range once its node is placed"},
        {"NaN in the positions",
         [nan](Gltf& g) {
             // Bytes 4 to 7 are the y of the first position, hence element 0 in the message.
             std::memcpy(&g.bin[4], &nan, 4);
             return g.WithDataUri();
         },
         "POSITION: element 0 is not a finite number"},
        {"primitive without attributes", Json([](json& d) { d["meshes"][0]["primitives"][0].erase("attributes"); }),
         "meshes[0].primitives[0]: has no attributes object"},
        {"index count not a multiple of 3", Json([](json& d) { d["accessors"][2]["count"] = 2; }),
         "2 indices, not a multiple of 3"},
        {"normals fewer than positions",
         Json([](json& d) {
             // Two normals still fit in their view, so only the comparison with the three
             // positions can fail.
             d["accessors"][1]["count"] = 2;
         }),
         "NORMAL and POSITION differ in count"},
        {"GLB too short", [](Gltf&) { return std::string("glTF garbage"); }, "GLB: shorter than its header"},
        {"GLB version 1",
         [](Gltf& g) {
             std::string b = g.Glb();
             // Byte 4 is the low byte of the version, which goes from 2 to 1.
             b[4] = 1;
             return b;
         },
         "GLB: version 1, not 2"},
        {"GLB longer than the file",
         [](Gltf& g) {
             std::string b = g.Glb();
             // The header is left as it was and so claims 8 bytes more than the file has.
             return b.substr(0, b.size() - 8);
         },
         "GLB: the header gives a length of"},
        {"GLB chunk past the end",
         [](Gltf& g) {
             std::string b = g.Glb();
             // Sets the low two bytes of the JSON chunk's length, which makes it at least 65535,
             // far more than this small file holds.
             b[12] = '\xff';
             b[13] = '\xff';
             return b;
         },
         "GLB: chunk 0 of"},
        {"GLB binary chunk first",
         [](Gltf& g) {
             std::string b = g.Glb();
             // Changes the first letter of the first chunk's type, so the chunk no longer counts
             // as JSON although its text is intact.
             b[16] = 'B';
             return b;
         },
         "GLB: the first chunk is not JSON"},
        {"GLB without the binary chunk",
         [](Gltf& g) {
             std::string b = g.Glb();
             // Rebuilds the padded text that Glb() wrote, to know where it ends. The outer % 4
             // matters when the size is already a multiple of 4: 4 - 0 would add four spaces where
             // Glb() added none.
             const std::string text = g.doc.dump() + std::string((4 - g.doc.dump().size() % 4) % 4, ' ');
             // 12 bytes of header and 8 of chunk header come before the text, so this keeps
             // everything up to its end.
             std::string cut = b.substr(0, 20 + text.size());
             const auto length = static_cast<std::uint32_t>(cut.size());
             // The total length has to match the shortened file, or the loader would complain
             // about that and not about the buffer.
             std::memcpy(&cut[8], &length, 4);
             return cut;
         },
         "buffers[0]: has no uri, and only the first buffer of a .glb file may leave it out"},
    };
}

class GltfBadFileTest : public ::testing::TestWithParam<BadCase> {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("gltf-bad-" + std::to_string(::getpid()));
        // The glTF file goes into "inner" so that outside.bin lies one level above it.
        fs::create_directories(dir_ / "inner");
        // A complete, usable buffer: "../outside.bin" exists and would fit, so it can only be
        // refused for lying outside the glTF file's folder.
        std::ofstream(dir_ / "outside.bin", std::ios::binary) << Gltf::Triangle().bin;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(GltfBadFileTest, SaysWhereAndWhat) {
    Gltf g = Gltf::Triangle();
    // The GLB rows are written under this .gltf name too and still expect GLB errors, so the
    // container has to be told by its first bytes and not by the extension.
    const fs::path file = dir_ / "inner" / "bad.gltf";
    std::ofstream(file, std::ios::binary) << GetParam().file(g);
    std::string error;
    EXPECT_FALSE(LoadGltfMesh(file, error));
    EXPECT_THAT(error, HasSubstr(GetParam().says));
}

// Makes every row a test of its own, so one failing row does not hide those after it and each can
// be run alone.
INSTANTIATE_TEST_SUITE_P(Table, GltfBadFileTest, ::testing::ValuesIn(BadCases()), sprout::test::PrintedName());

TEST_F(GltfLoaderTest, FilesThatCannotBeReadSaySo) {
    std::string error;
    EXPECT_FALSE(LoadGltfMesh(dir_ / "missing.gltf", error));
    EXPECT_EQ(error, "no such file");
    // The folder exists, so this is a different failure from a missing file and has its own
    // message.
    EXPECT_FALSE(LoadGltfMesh(dir_, error));
    EXPECT_THAT(error, HasSubstr("cannot be read"));
}

}  // namespace
}  // namespace engine
