#include "engine/core/JsonReader.h"

#include "engine/core/Printable.h"
#include "engine/core/RegularFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Builds the document from the parser's events, as nlohmann's own DOM builder does, but counting the
// nesting as it goes. The parser behind it is iterative, so neither of them recurses: a text nested a
// million levels deep costs one counter, not a million stack frames.
template <class J>
class BoundedBuilder {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    BoundedBuilder(J& root, const JsonReader::Options& options, JsonReader::Result& result)
        : root_(root), options_(options), result_(result) {
        if (options_.separateMembersOf) chainKeys_.resize(options_.separateMembersOf->size());
    }

    bool null() { return Value(J(nullptr)); }
    bool boolean(bool value) { return Value(J(value)); }
    bool number_integer(number_integer_t value) { return Value(J(value)); }
    bool number_unsigned(number_unsigned_t value) { return Value(J(value)); }
    bool number_float(number_float_t value, const string_t&) { return Value(J(value)); }
    bool string(string_t& value) { return Value(J(std::move(value))); }
    bool binary(binary_t& value) { return Value(J::binary(std::move(value))); }

    bool start_object(std::size_t) { return Open(J::value_t::object); }
    bool start_array(std::size_t) { return Open(J::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& key) {
        if (skipping_) return true;
        if (depth_ <= chainKeys_.size()) chainKeys_[depth_ - 1] = key;
        if (separateDepth_ != 0 && depth_ == separateDepth_) separateKey_ = key;
        member_ = &Member(*open_.back(), key);
        return true;
    }

    bool parse_error(std::size_t, const std::string& lastToken, const typename J::exception& error) {
        std::string what = error.what();
        // The token can be the whole of a long bad string or number: show only its start.
        if (lastToken.size() > JsonReader::kShownBytes) {
            if (auto at = what.rfind(lastToken); at != std::string::npos) {
                what.replace(at, lastToken.size(), JsonReader::Shorten(lastToken));
            }
        }
        // nlohmann reports a number too large for a double as out_of_range 406; everything else here is
        // a parse error proper.
        if (error.id == 406) {
            result_.fault = JsonReader::Fault::NumberOutOfRange;
            result_.error = "holds a number out of range (" + what + ")";
        } else {
            result_.fault = JsonReader::Fault::Syntax;
            result_.error = "is not valid JSON (" + what + ")";
        }
        return false;
    }

private:
    // An object that keeps its members in order (ordered_json) finds one by a linear search, so a big
    // one is given an index of its keys while it is read: reading it costs its size, not its square.
    static constexpr std::size_t kIndexedMembers = 32;
    static constexpr bool kOrdered =
        std::is_base_of_v<std::vector<typename J::object_t::value_type>, typename J::object_t>;

    J& Member(J& object, string_t& key) {
        if constexpr (kOrdered) {
            // Its members as the vector it is, to reach them by place.
            auto& members = static_cast<std::vector<typename J::object_t::value_type>&>(
                object.template get_ref<typename J::object_t&>());
            if (members.size() >= kIndexedMembers) {
                auto& index = indexes_[depth_ - 1];
                if (index.size() != members.size()) {
                    index.clear();
                    for (std::size_t i = 0; i < members.size(); ++i) index.emplace(members[i].first, i);
                }
                auto [at, added] = index.emplace(key, members.size());
                if (!added) return members[at->second].second;
                members.emplace_back(std::move(key), nullptr);
                return members.back().second;
            }
        }
        return object[key];
    }

    bool Value(J&& value) {
        if (!skipping_) Place(std::move(value));
        return true;
    }

    J* Place(J&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        J* parent = open_.back();
        if (parent->is_array()) {
            parent->push_back(std::move(value));
            return &parent->back();
        }
        *member_ = std::move(value);
        return member_;
    }

    bool Open(typename J::value_t type) {
        if (skipping_) {
            ++depth_;
            return true;
        }
        if (depth_ + 1 > options_.maxDepth) {
            if (separateDepth_ != 0 && depth_ > separateDepth_) {
                LeaveOutMember();
                ++depth_;
                return true;
            }
            result_.fault = JsonReader::Fault::TooDeep;
            result_.error = "nests deeper than " + std::to_string(options_.maxDepth) + " levels";
            return false;
        }
        open_.push_back(Place(J(type)));
        ++depth_;
        if (indexes_.size() < depth_) indexes_.resize(depth_);
        indexes_[depth_ - 1].clear();
        if (type == J::value_t::object && options_.separateMembersOf &&
            depth_ == options_.separateMembersOf->size() + 1 && OnSeparatePath()) {
            separateDepth_ = depth_;
        }
        if (depth_ <= chainKeys_.size()) chainKeys_[depth_ - 1].reset();
        return true;
    }

    bool Close() {
        if (skipping_) {
            --depth_;
            if (depth_ == separateDepth_) skipping_ = false;
            return true;
        }
        if (depth_ == separateDepth_) separateDepth_ = 0;
        open_.pop_back();
        --depth_;
        return true;
    }

    // Whether every open object up to here was entered through the next name of separateMembersOf.
    bool OnSeparatePath() const {
        const std::vector<std::string>& path = *options_.separateMembersOf;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (!open_[i]->is_object() || chainKeys_[i] != path[i]) return false;
        }
        return open_.front()->is_object();
    }

    // Drops the member of the separate object that is being read, and ignores the rest of its text.
    void LeaveOutMember() {
        open_[separateDepth_ - 1]->erase(separateKey_);
        indexes_[separateDepth_ - 1].clear();
        result_.leftOut.push_back(separateKey_);
        open_.resize(separateDepth_);
        member_ = nullptr;
        skipping_ = true;
    }

    J& root_;
    const JsonReader::Options& options_;
    JsonReader::Result& result_;
    std::vector<J*> open_;  // the containers being filled, outermost first
    // For each open level, the keys of a big ordered object there and their places (empty otherwise).
    std::vector<std::unordered_map<string_t, std::size_t>> indexes_;
    J* member_ = nullptr;  // the object member whose value comes next
    std::size_t depth_ = 0;
    // The key by which each of the first levels was entered (for separateMembersOf).
    std::vector<std::optional<string_t>> chainKeys_;
    std::size_t separateDepth_ = 0;  // the depth of the separate object while it is open, else 0
    string_t separateKey_;
    bool skipping_ = false;  // inside a member being left out
};

std::string SizeFault(std::size_t size, std::size_t maxBytes) {
    return "is larger than " + std::to_string(maxBytes) + " bytes, the most a JSON text may hold (" +
           (size > maxBytes + 1 ? std::to_string(size) + " bytes" : std::string("or more")) + ")";
}

template <class J>
JsonReader::Result ParseInto(std::string_view text, J& out, const JsonReader::Options& options) {
    JsonReader::Result result;
    if (text.size() > options.maxBytes) {
        result.fault = JsonReader::Fault::TooBig;
        result.error = SizeFault(text.size(), options.maxBytes);
        return result;
    }
    J document;
    BoundedBuilder<J> builder(document, options, result);
    if (!J::sax_parse(text.begin(), text.end(), &builder) && result.ok()) {
        result.fault = JsonReader::Fault::Syntax;
        result.error = "is not valid JSON";
    }
    if (result.ok()) out = std::move(document);
    return result;
}

template <class J>
JsonReader::Result ReadInto(const std::filesystem::path& file, J& out, const JsonReader::Options& options) {
    std::string text;
    if (!JsonReader::ReadText(file, options.maxBytes, text)) {
        JsonReader::Result result;
        result.fault = JsonReader::Fault::Unreadable;
        result.error = "cannot be read (" + ReadErrorText(errno) + ")";
        return result;
    }
    return ParseInto(text, out, options);
}

template <class J>
std::string ShownValue(const J& value) {
    return JsonReader::Shorten(value.dump(-1, ' ', false, J::error_handler_t::replace));
}

}  // namespace

JsonReader::Result JsonReader::Parse(std::string_view text, nlohmann::ordered_json& out, const Options& options) {
    return ParseInto(text, out, options);
}

JsonReader::Result JsonReader::Parse(std::string_view text, nlohmann::json& out, const Options& options) {
    return ParseInto(text, out, options);
}

JsonReader::Result JsonReader::ReadFile(const std::filesystem::path& file, nlohmann::ordered_json& out,
                                        const Options& options) {
    return ReadInto(file, out, options);
}

JsonReader::Result JsonReader::ReadFile(const std::filesystem::path& file, nlohmann::json& out,
                                        const Options& options) {
    return ReadInto(file, out, options);
}

bool JsonReader::ReadText(const std::filesystem::path& file, std::size_t maxBytes, std::string& text) {
    return ReadRegularFile(file, maxBytes, text);
}

std::string JsonReader::Shorten(std::string_view text) { return Printable(text, kShownBytes); }

std::string JsonReader::Shown(const nlohmann::ordered_json& value) { return ShownValue(value); }

std::string JsonReader::Shown(const nlohmann::json& value) { return ShownValue(value); }

}  // namespace engine
