#include "audio/hal/vantor6/banks.h"

#include "base/sync.h"

namespace vemo::audio {
namespace {

constinit SpinLock gRegisterLock;

constexpr u32 kBankAddresses[] = {0x150200, 0x150300, 0x150400, 0x103400};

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

u8 HalZerkReadRegByte(u32 address) {
    return CpuByteAccess::ReadByte(address);
}

void HalZerkWriteReg(u32 bank, u32 offset, u16 mask, u16 value) {
    if (bank < std::size(kBankAddresses)) {
        HalZerkWriteReg2Byte(kBankAddresses[bank] + offset, mask, value);
    }
}

u16 HalZerkReadReg(u32 bank, u32 offset) {
    return bank < std::size(kBankAddresses) ? HalZerkReadReg2Byte(kBankAddresses[bank] + offset) : u16{0};
}

}  // namespace vemo::audio
