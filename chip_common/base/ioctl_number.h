// The number of an ioctl command, packed as the kernel packs it: which way its argument goes, the argument's size in
// bytes, the driver's type letter and the command's own number.
#pragma once

#include <vemo/types.h>

namespace vemo {

// Named from the caller's side: a Read command hands its argument back to user space.
enum class IoctlDirection : u32 { None = 0, Write = 1, Read = 2, ReadWrite = 3 };

constexpr u32 kIoctlTypeShift = 8;

constexpr u32 IoctlNumber(IoctlDirection direction, char type, u8 number, u32 argumentBytes) {
    constexpr u32 kSizeShift = 16;
    constexpr u32 kSizeMask = (1u << 14) - 1;
    constexpr u32 kDirectionShift = 30;
    return static_cast<u32>(direction) << kDirectionShift | (argumentBytes & kSizeMask) << kSizeShift |
           u32{static_cast<u8>(type)} << kIoctlTypeShift | number;
}

// The letter that tells whose ioctl a command is.
constexpr char IoctlType(u32 command) {
    return static_cast<char>(command >> kIoctlTypeShift);
}

}  // namespace vemo
