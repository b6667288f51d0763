#pragma once

#include "engine/core/System.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace engine {

/// Assets loaded by path for the running engine (templates, data assets, sprites, clips): every user of
/// a path shares one instance. Reach it with `Runtime::Current().GetSystem<AssetCache>()`.
class AssetCache : public System {
public:
    template <class T>
    std::shared_ptr<T> Find(const std::string& path) const {
        auto found = assets_.find({std::type_index(typeid(std::remove_const_t<T>)), path});
        if (found == assets_.end()) return nullptr;
        return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(found->second));
    }
    template <class T>
    void Store(const std::string& path, std::shared_ptr<T> asset) {
        assets_[{std::type_index(typeid(std::remove_const_t<T>)), path}] = std::move(asset);
    }
    void Clear() { assets_.clear(); }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
};

}  // namespace engine
