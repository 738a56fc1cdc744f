#include <utility>

#include "ipu/hal/ipu.h"
#include "ipu/hal/vantor6/registers.h"

namespace vemo::ipu {
namespace {

constexpr u32 kSpacePhysical = 0x18000000;
constexpr u32 kSpaceBytes = 0x800000;

constinit u8* gSpace = nullptr;

constexpr u32 OffsetOf(SharedRegister shared) {
    switch (shared) {
    case SharedRegister::CcifControl:
        return 0x410000;
    case SharedRegister::CcifTxPackage:
        return 0x410018;
    case SharedRegister::CcifTxWord:
        return 0x410068;
    case SharedRegister::ControllerUpper:
        return 0x420054;
    case SharedRegister::ControllerLower:
        return 0x420050;
    }
    return 0;
}

}  // namespace

void MapRegisters() {
    if (!IsMapped()) {
        gSpace = static_cast<u8*>(CamIoMap(kSpacePhysical, kSpaceBytes));
    }
}

void UnmapRegisters() {
    if (IsMapped()) {
        CamIoUnmap(std::exchange(gSpace, nullptr));
    }
}

bool IsMapped() {
    return gSpace != nullptr;
}

void* AddressOf(SharedRegister shared) {
    return IsMapped() ? gSpace + OffsetOf(shared) : nullptr;
}

u32 Read(IpuReg reg) {
    return CamIoRead32(gSpace + reg.offset);
}

void Write(IpuReg reg, u32 value) {
    u8* at = gSpace + reg.offset;
    switch (reg.width) {
    case Width::Byte:
        CamIoWrite8(at, static_cast<u8>(value));
        break;
    case Width::Half:
        CamIoWrite16(at, static_cast<u16>(value));
        break;
    case Width::Word:
        CamIoWrite32(at, value);
        break;
    }
}

}  // namespace vemo::ipu
