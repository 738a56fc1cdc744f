/*
 * Carries register access by address or by bank number, with one spin lock around the masked
 * writes, so that 8-bit and 16-bit writers of the same register do not undo each other's bits.
 */
#include "audio/hal/vantor6/banks.h"

#include "base/sync.h"

namespace vemo::audio {
namespace {

constinit SpinLock gRegisterLock;

// By the bank numbers of HalZerkWriteReg and HalZerkReadReg.
constexpr ZerkBank kBanks[] = {kCoreBank, kPortBank, kDigitalMicBank, kAnalogBank};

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
    // No lock is taken here, because the bank's write ends in HalZerkWriteReg2Byte, which takes
    // it.
    if (bank < std::size(kBanks)) {
        kBanks[bank].Write(At(offset), value, mask);
    }
}

u16 HalZerkReadReg(u32 bank, u32 offset) {
    return bank < std::size(kBanks) ? kBanks[bank].Read(At(offset)) : u16{0};
}

}  // namespace vemo::audio
