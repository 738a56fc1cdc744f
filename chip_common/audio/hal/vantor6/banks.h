// The audio block's register banks.
#pragma once

#include <bit>
#include <optional>

#include "base/registers.h"

namespace vemo::audio {

// By whole register address. Channels with locks of their own share registers, so a masked write is indivisible.
void HalZerkWriteReg2Byte(u32 address, u16 mask, u16 value);
u16 HalZerkReadReg2Byte(u32 address);
void HalZerkWriteRegByte(u32 address, u8 mask, u8 value);
u8 HalZerkReadRegByte(u32 address);
// By bank number, from 0 to 3, and byte offset. Another bank reads as 0 and takes no write.
void HalZerkWriteReg(u32 bank, u32 offset, u16 mask, u16 value);
u16 HalZerkReadReg(u32 bank, u32 offset);

struct ZerkAccess {
    static u16 Read(u32 address) { return HalZerkReadReg2Byte(address); }
    static void Write(u32 address, u16 value, u16 mask) { HalZerkWriteReg2Byte(address, mask, value); }
};

using ZerkBank = BasicBank<ZerkAccess>;

constexpr ZerkBank kCoreBank = ZerkBank::Number(0x1502);
constexpr ZerkBank kPortBank = ZerkBank::Number(0x1503);
constexpr ZerkBank kDigitalMicBank = ZerkBank::Number(0x1504);
constexpr ZerkBank kAnalogBank = ZerkBank::Number(0x1034);

// The block's registers are all known by byte offset.
constexpr Reg At(u32 offset) {
    return Reg::AtOffset(offset);
}

// 1, 2, 4 and 8 channels are written as 0 to 3.
constexpr std::optional<u32> ChannelCountCode(u32 channels) {
    constexpr u32 kMostChannels = 8;
    if (channels == 0 || channels > kMostChannels || (channels & (channels - 1)) != 0) {
        return std::nullopt;
    }
    return std::countr_zero(channels);
}

}  // namespace vemo::audio
