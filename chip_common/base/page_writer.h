// The one way to produce the text of a node.
#pragma once

#include <platform/nodes.h>

#include <array>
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

namespace detail {
template <size_t kBytes>
struct MessageStorage {
    std::array<char, kBytes> text;
};
}  // namespace detail

// A message of several lines, printed with one call so that the rate limit passes all of it or none. Whatever does not
// fit in `kBytes`, its terminator included, is cut off.
template <size_t kBytes>
class OneMessage : private detail::MessageStorage<kBytes>, public PageWriter {
public:
    OneMessage() : PageWriter(this->text) {}

    const char* CStr() const { return this->text.data(); }
};

// What a node shows of an address: the address to a reader who may see it, and 0 in its place to anyone else. A kernel
// address is shown as /proc/kallsyms shows one, a bus address as /proc/iomem does; in a /proc show, "the reader" is
// whoever opened the file (platform/nodes.h). Only in a node's show, read or write, and in the messages that one
// prints.
u32 ShownKernelAddress(const volatile void* pointer);
// For "%p".
const void* ShownPointer(const volatile void* pointer);
u32 ShownBusAddress(u32 bus);
// A bus address that the interface holds in 64 bits.
u64 ShownBusAddress(u64 bus);
inline u32 ShownBusAddress(BusAddr bus) {
    return ShownBusAddress(Raw(bus));
}

}  // namespace vemo
