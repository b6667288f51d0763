#pragma once

#include "engine/ui/PointerSource.h"

namespace engine {

/// The UI pointer from the current runtime's `Input`: mouse button 0 and the mouse position (a first
/// finger drives both, see `Input`). While something captures the input (see `Input::Capture`) it reads
/// as idle and absent. What the UI uses unless a test or tool sets another source.
class InputPointerSource final : public PointerSource {
public:
    PointerFrame Read() override;
};

}  // namespace engine
