#pragma once

#include <cstdint>

namespace engine::detail {

/// One walk of the UI system over its canvases (a hit test, the frame's layout, the draw). While one
/// is open nothing that sizes a rect transform changes — anchors, size deltas, the parent chain, which
/// canvases are on, the main camera and the screen size — so rect transforms and canvases may answer
/// from what they worked out earlier in the same walk instead of walking up to the canvas again. Local
/// positions may still change (layout writes them), so nothing derived from them is kept. Walks may
/// nest; the inner one shares the outer one's answers.
class LayoutPass {
public:
    LayoutPass();
    ~LayoutPass();
    LayoutPass(const LayoutPass&) = delete;
    LayoutPass& operator=(const LayoutPass&) = delete;

    /// The open walk's number, or 0 outside any walk (then nothing is answered from memory).
    static std::uint64_t Current() { return openPasses_ > 0 ? lastPass_ : 0; }

private:
    // Per thread, so runtimes on other threads (tests, tools) never share a walk.
    static inline thread_local int openPasses_ = 0;
    static inline thread_local std::uint64_t lastPass_ = 0;
};

}  // namespace engine::detail
