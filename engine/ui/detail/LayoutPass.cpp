#include "engine/ui/detail/LayoutPass.h"

namespace engine::detail {
namespace {

// Per thread, so runtimes on other threads (tests, tools) never share a walk.
thread_local int openPasses = 0;
thread_local std::uint64_t lastPass = 0;

}  // namespace

LayoutPass::LayoutPass() {
    if (openPasses++ == 0) ++lastPass;
}

LayoutPass::~LayoutPass() { --openPasses; }

std::uint64_t LayoutPass::Current() { return openPasses > 0 ? lastPass : 0; }

}  // namespace engine::detail
