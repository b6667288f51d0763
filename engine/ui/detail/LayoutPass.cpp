/*
 * Gives each outermost walk a new number that nested walks share.
 */
#include "engine/ui/detail/LayoutPass.h"

namespace engine::detail {

LayoutPass::LayoutPass() {
    if (openPasses_++ == 0) ++lastPass_;
}

LayoutPass::~LayoutPass() { --openPasses_; }

}  // namespace engine::detail
