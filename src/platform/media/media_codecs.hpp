/*
 * Declares how animation clips, animator parameters and mesh sources are read from JSON, written
 * to it and copied. Each is a specialization of the Codec template, and C++ requires it to be
 * declared before code that would instantiate the template for that type. A .cpp file that
 * describes fields of these types therefore needs this header first.
 */
#pragma once

// How scene files and dumps write the media values that are more than one field: a
// renderer's mesh, an animator's clips and parameters. Included by .cpp files only.

#include "platform/media/animation_clip.hpp"
#include "platform/media/animator.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine::codec {

template <> struct Codec<AnimationClip> {
    static constexpr FieldKind kind = FieldKind::Array;
    // The text describes the expected form for error messages, so keep it in step with the keys
    // that Read accepts.
    static std::string name() {
        return "animation clip ({\"name\", \"parameter\", \"when\", \"above\", \"length\", \"loop\", \"release\", "
               "\"tracks\"})";
    }
    static bool Read(const Json& v, AnimationClip& out, FieldReadContext& c, FieldError& e);
    static void Write(const AnimationClip& v, FieldWriteContext&, Json& out);
    static void Copy(const AnimationClip& from, AnimationClip& to, const CloneMap&) { to = from; }
};

// Read and Write are defined in animator.cpp. Copy is a plain assignment, so the current value and
// the damping velocity are copied along with the defaults.
template <> struct Codec<AnimatorParameter> {
    static constexpr FieldKind kind = FieldKind::Array;
    static std::string name() {
        return "animator parameter ({\"name\": string, \"type\": \"bool\", \"trigger\", \"int\" or \"float\", "
               "\"default\": value})";
    }
    static bool Read(const Json& v, AnimatorParameter& out, FieldReadContext& c, FieldError& e);
    static void Write(const AnimatorParameter& v, FieldWriteContext&, Json& out);
    static void Copy(const AnimatorParameter& from, AnimatorParameter& to, const CloneMap&) { to = from; }
};

template <> struct Codec<MeshSource> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static std::string name() {
        return "mesh (\"cube\", \"sphere\", \"cylinder\", \"capsule\", \"plane\", \"quad\" or a .gltf/.glb path)";
    }
    static bool Read(const Json& v, MeshSource& out, FieldReadContext& c, FieldError& e);
    static void Write(const MeshSource& v, FieldWriteContext&, Json& out);
    static void Copy(const MeshSource& from, MeshSource& to, const CloneMap&) { to = from; }
};

}  // namespace engine::codec
