#pragma once

namespace engine::cloud {

/// What the dependency check found. Only Available (0) means the cloud can be used.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

/// The status's name as written in code ("Available", "UnavailableMissing" ...); "Unknown" for a value
/// outside the list.
const char* DependencyStatusName(DependencyStatus status);

}  // namespace engine::cloud
