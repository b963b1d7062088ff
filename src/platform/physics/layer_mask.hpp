#pragma once

#include <cstdint>

namespace engine {

// Layer masks for queries: bit n stands for objects on layer n.
using LayerMask = std::uint32_t;

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
// Every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask{1} << kIgnoreRaycastLayer);

constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < 32 ? LayerMask{1} << layer : 0; }

}  // namespace engine
