// An engine's list of forbidden tags. It is kept and shown, but the queueing paths do not consult it.
#pragma once

#include <vemo/types.h>

#include <algorithm>
#include <array>
#include <span>

namespace vemo::cmdq {

class ForbiddenTags {
public:
    // False when the list is full.
    bool Add(u16 tag) {
        const auto empty = std::ranges::find(_tags, kEmpty);
        if (empty == _tags.end()) {
            return false;
        }
        *empty = tag;
        return true;
    }

    bool Contains(u16 tag) const { return tag != kEmpty && std::ranges::find(_tags, tag) != _tags.end(); }
    void Clear() { _tags.fill(kEmpty); }

    // The tags in the order they were added, followed by zeros.
    std::span<const u16> Entries() const { return _tags; }

private:
    static constexpr u16 kEmpty = 0;

    std::array<u16, 128> _tags{};
};

}  // namespace vemo::cmdq
