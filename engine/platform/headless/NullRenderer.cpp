/*
 * Counts draw calls that have vertices and at least one whole triangle, adding indices / 3 to the
 * total (7 indices count as 2), and answers every screenshot request with an error.
 */
#include "engine/platform/headless/NullRenderer.h"

namespace engine::headless {

void NullRenderer::DrawGeometry(const Texture* /*texture*/, std::span<const Vertex> vertices,
                                std::span<const int> indices) {
    if (vertices.empty() || indices.size() < 3) return;
    ++stats_.geometryCalls;
    stats_.triangles += indices.size() / 3;
}

bool NullRenderer::SavePng(const std::string& file, std::string& error) {
    error = "the headless null renderer keeps no pixels to write to " + file;
    return false;
}

}  // namespace engine::headless
