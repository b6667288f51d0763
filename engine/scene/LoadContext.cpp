#include "engine/scene/LoadContext.h"

#include "engine/core/Printable.h"

namespace engine {

void LoadContext::Error(const std::string& message) {
    // The file's name, its objects' names and its keys come from outside: none of them may break the line.
    std::string line = Printable(file_);
    if (!object_.empty()) line += ": object '" + Printable(object_) + "'";
    if (!key_.empty()) line += ": key '" + Printable(key_) + "'";
    line += ": " + message;
    errors_.push_back(std::move(line));
}

std::string LoadContext::Summary() const {
    constexpr std::size_t kShown = 5;
    std::string text;
    for (std::size_t i = 0; i < errors_.size() && i < kShown; ++i) {
        if (i) text += "; ";
        text += errors_[i];
    }
    if (errors_.size() > kShown) text += "; and " + std::to_string(errors_.size() - kShown) + " more";
    return text;
}

void LoadContext::AddObject(const std::string& id, GameObject& object) {
    if (!objects_.emplace(id, &object).second) Error("the id '" + id + "' is used twice");
}

GameObject* LoadContext::FindObject(const std::string& id) const {
    auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : found->second;
}

void LoadContext::Defer(std::function<void(LoadContext&)> resolve) {
    pending_.push_back({object_, key_, std::move(resolve)});
}

void LoadContext::ResolveDeferred() {
    // Resolving may defer more (a template inside a template); run until none is left.
    while (!pending_.empty()) {
        std::vector<Pending> batch = std::move(pending_);
        pending_.clear();
        for (Pending& entry : batch) {
            object_ = entry.object;
            key_ = entry.key;
            entry.resolve(*this);
        }
    }
    object_.clear();
    key_.clear();
}

}  // namespace engine
