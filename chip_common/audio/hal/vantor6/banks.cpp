#include "audio/hal/vantor6/banks.h"

#include "base/sync.h"

namespace vemo::audio {
namespace {

constinit SpinLock gRegisterLock;

}  // namespace

void HalZerkWriteReg2Byte(u32 address, u16 mask, u16 value) {
    const Guard guard(gRegisterLock);
    CpuAccess::Write(address, value, mask);
}

u16 HalZerkReadReg2Byte(u32 address) {
    return CpuAccess::Read(address);
}

void HalZerkWriteRegByte(u32 address, u8 mask, u8 value) {
    const Guard guard(gRegisterLock);
    CpuByteAccess::WriteByte(address, value, mask);
}

}  // namespace vemo::audio
