#pragma once

#include "engine/scene/FieldsFwd.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

/// A shader name and its float properties. The renderer knows these shaders:
/// - "Default": the graphic as it is (also what an unknown name draws as);
/// - "IrisMask": a dark screen over the graphic's rect with a round opening centred on its pivot;
///   "_Alpha" 1 is fully open (nothing drawn), 0 fully closed; the graphic's colour is the dark.
/// Materials are shared: every graphic using one sees `SetFloat` at once (that is how a transition
/// drives the iris). Main thread only.
class Material {
public:
    explicit Material(std::string shader = "Default") : shader_(std::move(shader)) {}

    /// A material asset `<assets>/<path>.material.json` ({"shader": "IrisMask", "floats": {"_Alpha": 1}}),
    /// shared by every user of the path. Null with `error` set when it cannot be read.
    static std::shared_ptr<Material> Load(const std::string& path, std::string& error);

    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader) { shader_ = std::move(shader); }
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    /// The property's value; 0 when it was never set.
    float GetFloat(const std::string& property) const;
    bool HasProperty(const std::string& property) const { return floats_.count(property) != 0; }
    const std::map<std::string, float>& floats() const { return floats_; }
    /// The asset path it was loaded by; empty for a material described inline in a scene.
    const std::string& path() const { return path_; }

    static bool IsKnownShader(const std::string& shader);

private:
    friend struct FieldCodec<std::shared_ptr<Material>>;

    std::string shader_;
    std::map<std::string, float> floats_;
    std::string path_;
};

/// A material field: {"material": "Materials/Iris"} (a shared asset), an inline
/// {"shader": "IrisMask", "floats": {"_Alpha": 1}} (a material of its own), or null.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(const Json& value, std::shared_ptr<Material>& out, LoadContext& context);
    static Json Write(const std::shared_ptr<Material>& value);
    /// Reads the inline form into `material`; shared with the asset reader.
    static void ReadInline(const Json& value, Material& material, LoadContext& context);
};

}  // namespace engine
