#pragma once

#include "engine/render/Renderer.h"

namespace engine::headless {

/// A renderer that draws nothing: the headless frame loop still walks every camera, sprite and canvas
/// (so their code runs as it does on screen) and the counts in `stats()` grow, but no pixels exist.
/// Text is not rasterised (no font is opened), and screenshots fail with an error.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(PixelSize size = {540, 960}) : size_(size) {}

    PixelSize outputSize() const override { return size_; }
    void SetOutputSize(PixelSize size) { size_ = size; }
    void Clear(Color) override {}
    void SetClipRect(const PixelRect*) override {}
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    std::shared_ptr<Texture> RasterizeText(const TextRequest&) override { return nullptr; }
    bool SavePng(const std::string& file, std::string& error) override;
    void Present() override { ++stats_.frames; }

private:
    PixelSize size_;
};

}  // namespace engine::headless
