// The one way to produce the text of a node.
#pragma once

#include <platform/nodes.h>

#include <span>
#include <string_view>

#include "base/owner.h"

namespace vemo {

// Appends to a buffer, which it keeps terminated and never overruns, or to a /proc file, which has no limit.
class PageWriter : Pinned {
public:
    explicit PageWriter(std::span<char> buffer);
    explicit PageWriter(CamSeqFile* file) : _file(file) {}

    void Printf(const char* format, ...) CAM_PRINTF_LIKE(2, 3);
    void Append(std::string_view text) { Printf("%.*s", static_cast<int>(text.size()), text.data()); }

    // What the buffer holds.
    size_t Length() const { return _length; }
    std::string_view Text() const { return {_buffer.data(), _length}; }

private:
    CamSeqFile* _file = nullptr;
    std::span<char> _buffer;
    size_t _length = 0;
};

}  // namespace vemo
