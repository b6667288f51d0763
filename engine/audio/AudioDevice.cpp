#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {

// Constant-initialised, so a backend may install its factory from a static initialiser of its own in
// any order.
AudioDevice::Factory gDefaultFactory = nullptr;

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::CreateDefault() { return gDefaultFactory ? gDefaultFactory() : nullptr; }

void AudioDevice::SetDefaultFactory(Factory factory) { gDefaultFactory = factory; }

}  // namespace engine
