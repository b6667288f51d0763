#pragma once

#include "engine/ui/PointerSource.h"

namespace engine {

/// A pointer driven by calls, for tests and scripted runs: `Press`, `Move` and `Release` shape the next
/// frame the UI reads; the press and release edges last exactly one read.
class ManualPointerSource final : public PointerSource {
public:
    void Move(Vec2 position);
    void Press(Vec2 position);
    void Release(Vec2 position);
    /// Press and release in the same frame.
    void Tap(Vec2 position);
    /// Take the pointer off the screen (no hover).
    void Leave() { next_.present = false; }

    PointerFrame Read() override;

private:
    PointerFrame next_;
};

}  // namespace engine
