/*
 * Applies the keys shared by plain objects and template instances to an object that already
 * exists. The caller offers one key at a time, and the boolean result tells it whether the key
 * belonged here, not whether its value was good. Bad values are reported through the context,
 * whose key a transform narrows while its parts are read.
 */
#include "engine/scene/detail/ObjectHeader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldCodec.h"

#include <string>

namespace engine::detail {
namespace {

void ReadTransform(const Json& value, Transform& transform, LoadContext& context) {
    if (!value.is_object()) return context.Error("\"transform\" must be an object");
    // Restored at the end, so the caller's key survives the longer names set in the loop.
    const std::string key = context.key();
    for (const auto& [name, item] : value.items()) {
        context.SetKey("transform." + name);
        if (name == "position") {
            // Starts from the present value, so a part the codec leaves unwritten is kept.
            Vec3 position = transform.localPosition();
            FieldCodec<Vec3>::Read(item, position, context);
            transform.SetLocalPosition(position);
        } else if (name == "rotation") {
            float rotation = 0.0f;
            FieldCodec<float>::Read(item, rotation, context);
            transform.SetLocalRotationZ(rotation);
        } else if (name == "scale") {
            Vec3 scale = transform.localScale();
            // One number scales evenly: 2 gives {2, 2, 2}.
            if (item.is_number()) {
                float s = item.get<float>();
                scale = {s, s, s};
            } else {
                // Depth starts at 1 instead of the object's present value. The check after the
                // read holds it there for a two-number array: [2, 3] gives {2, 3, 1}.
                scale.z = 1.0f;
                FieldCodec<Vec3>::Read(item, scale, context);
                if (item.is_array() && item.size() == 2) scale.z = 1.0f;
            }
            transform.SetLocalScale(scale);
        } else {
            context.Error("unknown key (a transform has position, rotation and scale)");
        }
    }
    context.SetKey(key);
}

}  // namespace

bool ReadObjectHeaderKey(std::string_view key, const Json& item, GameObject& object, HeaderName name,
                         LoadContext& context) {
    if (key == "id") {
        if (item.is_string())
            context.AddObject(item.get<std::string>(), object);
        else
            context.Error("an id is a string");
    } else if (key == "name") {
        // BuildObject has already created the object under this name, so just the type is checked.
        if (name == HeaderName::Given) {
            if (!item.is_string()) context.Error("a name is a string");
        } else {
            std::string text;
            FieldCodec<std::string>::Read(item, text, context);
            object.SetName(text);
        }
    } else if (key == "tag") {
        std::string tag;
        FieldCodec<std::string>::Read(item, tag, context);
        object.SetTag(tag);
    } else if (key == "active") {
        bool active = true;
        FieldCodec<bool>::Read(item, active, context);
        object.SetActive(active);
    } else if (key == "transform") {
        ReadTransform(item, object.transform(), context);
    } else {
        return false;
    }
    return true;
}

}  // namespace engine::detail
