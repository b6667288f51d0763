#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Registry.h"

#include <string>
#include <vector>

namespace testsupport {

/// Every lifecycle callback of every Probe, in call order: "Awake A", "Update B" ...
std::vector<std::string>& ProbeEvents();

/// A component that records its lifecycle under its `label`.
class Probe : public engine::Component {
public:
    explicit Probe(std::string label_ = "?") : label(std::move(label_)) {}

    std::string label;
    int updates = 0;

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        ++updates;
        Record("Update");
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

    static void Describe(engine::Fields<Probe>& fields) { fields.Setting("label", &Probe::label); }

private:
    void Record(const char* what) { ProbeEvents().push_back(std::string(what) + " " + label); }
};

}  // namespace testsupport
