#include "base/page_writer.h"

#include <algorithm>
#include <cstdarg>

namespace vemo {

PageWriter::PageWriter(std::span<char> buffer) : _buffer(buffer) {
    if (!_buffer.empty()) {
        _buffer[0] = '\0';
    }
}

void PageWriter::Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    if (_file != nullptr) {
        CamSeqVprintf(_file, format, arguments);
    } else if (!_buffer.empty()) {
        const std::span<char> room = _buffer.subspan(_length);
        const int wanted = CamOsVsnprintf(room.data(), room.size(), format, arguments);
        _length += std::min<size_t>(std::max(wanted, 0), room.size() - 1);
    }
    va_end(arguments);
}

u32 ShownKernelAddress(const volatile void* pointer) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(ShownPointer(pointer)));
}

const void* ShownPointer(const volatile void* pointer) {
    return CamReaderSeesKernelAddresses() ? const_cast<const void*>(pointer) : nullptr;
}

u32 ShownBusAddress(u32 bus) {
    return CamReaderSeesBusAddresses() ? bus : 0;
}

u64 ShownBusAddress(u64 bus) {
    return CamReaderSeesBusAddresses() ? bus : 0;
}

}  // namespace vemo
