#pragma once

#include "engine/scene/LoadContext.h"

#include <string_view>

namespace engine {
class GameObject;
}  // namespace engine

namespace engine::detail {

/// How an object description's "name" is taken.
enum class HeaderName {
    /// The object was created under that name; the key is only checked.
    Given,
    /// The name replaces the object's own (a template instance renames its template's root).
    Rename,
};

/// Reads one key of the header that scene objects and template instances share ("id", "name", "tag",
/// "active", and "transform" with position, rotation and scale) onto `object`. The caller has set the
/// context's key; bad values are reported there. False, with nothing read or reported, for any other key.
bool ReadObjectHeaderKey(std::string_view key, const Json& item, GameObject& object, HeaderName name,
                         LoadContext& context);

}  // namespace engine::detail
