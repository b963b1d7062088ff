// libFuzzer target for the glTF reader: any bytes, as a .gltf or a .glb, must give a mesh
// or a located problem, never a crash. Buffers in files are looked for beside the
// reader's test fixture, so a mutated name can still find its file.
//
//   build-fuzz/fuzz/gltf_fuzz fuzz/corpus/gltf tests/fixtures/gltf fuzz/regressions/gltf

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/mesh/gltf_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto mesh = engine::ReadGltfMesh(std::string_view(reinterpret_cast<const char*>(data), size),
                                     SPROUT_GLTF_FIXTURE_DIR, error);
    // A mesh is whole: every index names a vertex, and every vertex has its normal.
    if (mesh) {
        for (std::uint32_t i : mesh->indices)
            if (i >= mesh->positions.size()) std::abort();
        if (mesh->normals.size() != mesh->positions.size() || mesh->uvs.size() != mesh->positions.size()) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal says why
    }
    return 0;
}
