/*
 * Gives each operation a numbered ticket and files its name under it. End takes the name out of
 * open_, moving it to givenUp_ if the operation was given up. Both maps and the counter share
 * mutex_, and NotSent merges the maps into one line.
 */
#include "engine/cloud/detail/Outstanding.h"

#include <vector>

namespace engine::cloud::detail {

Outstanding::Ticket Outstanding::Begin(std::string what) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Ticket ticket = next_++;
    open_.emplace(ticket, std::move(what));
    return ticket;
}

void Outstanding::End(Ticket ticket, bool givenUp) {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto found = open_.find(ticket);
    // A ticket that has already ended changes nothing.
    if (found == open_.end()) return;
    if (givenUp) givenUp_.emplace(ticket, std::move(found->second));
    open_.erase(found);
}

std::string Outstanding::NotSent() const {
    std::map<Ticket, std::string> lost;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        lost = givenUp_;
        // Tickets rise with each Begin, so the merged map lists both kinds in the order asked.
        lost.insert(open_.begin(), open_.end());
    }
    if (lost.empty()) return {};
    std::string names;
    std::size_t named = 0;
    for (const auto& [ticket, what] : lost) {
        const std::size_t added = what.size() + (names.empty() ? 0 : 2);
        // The first name is taken whatever its length. The separator counts too: 470 characters
        // and a name of 9 make 481, so the list stops.
        if (named > 0 && names.size() + added > kMaxNamed) break;
        if (!names.empty()) names += ", ";
        // A name longer than the whole list (a path of long keys) is cut at a character boundary.
        if (what.size() > kMaxNamed) {
            // Steps back while the first byte to be dropped is a UTF-8 continuation byte
            // (10xxxxxx).
            std::size_t cut = kMaxNamed;
            while (cut > 0 && (static_cast<unsigned char>(what[cut]) & 0xC0) == 0x80) --cut;
            names += what.substr(0, cut) + "...";
        } else {
            names += what;
        }
        ++named;
    }
    if (named < lost.size()) names += " and " + std::to_string(lost.size() - named) + " more";
    return std::to_string(lost.size()) + " cloud write" + (lost.size() == 1 ? " was" : "s were") +
           " not sent: " + names;
}

}  // namespace engine::cloud::detail
