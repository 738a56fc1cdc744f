// The scaler's banks, and the byte offsets and bits of the registers that its model reads.
#pragma once

#include <vemo/types.h>

namespace vemo::sim::scaler {

constexpr u32 kControl = 0x121000;
constexpr u32 kOutputs = 0x121100;
constexpr u32 kReadDma = 0x121200;
constexpr u32 kDipDma = 0x121300;
constexpr u32 kRotation = 0x122600;

constexpr u32 Crop(u32 port) {
    return 0x121400 + 0x100 * port;
}
constexpr u32 Hvsp(u32 port) {
    return 0x121A00 + 0x100 * port;
}
constexpr u32 WriteDma(u32 port) {
    return 0x122000 + 0x100 * port;
}

namespace control {

// Two bits for each port's input; the rotation engine is bound by a bit of its own.
constexpr u32 kBindings = 0x0C;
constexpr u32 kRotationBoundBit = 15;
constexpr u32 kReadDmaStart = 0x20;
constexpr u32 kDipStart = 0x26;
constexpr u32 kLowLatencyPorts = 0x3A;

// The CPU's flags take three registers in each group; the clear registers serve all groups.
constexpr u32 FlagMasks(u32 group) {
    return 0x80 + 0x20 * group;
}
constexpr u32 FlagStatus(u32 group) {
    return FlagMasks(group) + 0x0C;
}
constexpr u32 kFlagClear = 0x92;

constexpr u32 EventForce(u32 group) {
    return 0x42 + 8 * group;
}
constexpr u32 EventStatus(u32 group) {
    return EventForce(group) + 2;
}
constexpr u32 EventClear(u32 group) {
    return EventForce(group) + 4;
}

}  // namespace control

namespace outputs {

constexpr u32 kToRgb = 0x02;  // a bit for each port
constexpr u32 kLumaOffset = 0x04;
constexpr u32 kLumaOffsetLow = 8, kLumaOffsetHigh = 15;
constexpr u32 kChromaOffsets = 0x06;
constexpr u32 kCbOffsetLow = 0, kCbOffsetHigh = 7, kCrOffsetLow = 8, kCrOffsetHigh = 15;
// Nine coefficients of 14 bits with 11 fraction bits.
constexpr u32 kYuvToRgb = 0x08;
constexpr u32 kYuvToRgbBits = 14, kYuvToRgbFractionBits = 11;

}  // namespace outputs

// What the read and the write DMAs have in common. Addresses count units of 16 bytes.
namespace dma {

constexpr u32 kEnable = 0x02;
constexpr u32 kEnableBit = 15;
constexpr u32 kFormat = 0x04;
constexpr u32 kPlanar422Bit = 6, kPacked422Bit = 7;
constexpr u32 kColours = 0x06;
constexpr u32 kAlphaLow = 0, kAlphaHigh = 7, kGreenByteLow = 8, kGreenByteHigh = 9, kBlueByteLow = 10,
              kBlueByteHigh = 11, kRedByteLow = 12, kRedByteHigh = 13, kRgbBit = 15;
constexpr u32 kWidth = 0x08;
constexpr u32 kHeight = 0x0A;
constexpr u32 Address(u32 plane) {
    return 0x10 + 0x10 * plane;
}
constexpr u32 kPitch = 0x60;
constexpr u32 kChromaPitch = 0x62;
constexpr u32 kUsePitch = 0x64;

}  // namespace dma

// Bits of dma::kFormat, and the registers of a write DMA alone.
namespace write_dma {

constexpr u32 kStartBit = 0;  // of dma::kEnable
constexpr u32 kCrFirstBit = 0, kChromaFirstBit = 1, kHalfHeightChromaBit = 3, kPlanar420Bit = 4, kFlipBit = 12,
              kMirrorBit = 13;
constexpr u32 kHandshake = 0x6E;
constexpr u32 kHandshakeModeLow = 8, kHandshakeModeHigh = 10;

}  // namespace write_dma

namespace read_dma {

constexpr u32 kHalfHeightChromaBit = 2, kPlanar420Bit = 3, kChromaFirstBit = 12;
constexpr u32 kToYuv = 0xA0;
// Bit 0: the luma gets the studio-swing offset of 16.
constexpr u32 kLimitedRange = 0xA4;
// Nine coefficients of 13 bits with 10 fraction bits.
constexpr u32 kRgbToYuv = 0xAA;
constexpr u32 kRgbToYuvBits = 13, kRgbToYuvFractionBits = 10;

}  // namespace read_dma

namespace crop {

constexpr u32 kGated = 0x04;
constexpr u32 kEnable = 0x20;
// Each of these is followed by its vertical counterpart: the sizes two bytes on, the window four bytes on.
constexpr u32 kSourceWidth = 0x22;
constexpr u32 kX = 0x26;
constexpr u32 kWidth = 0x28;

}  // namespace crop

// The horizontal registers. The vertical ones lie behind them, two or four bytes on (see Axis in the data path).
namespace hvsp {

// Pairs, of which 24 bits count: the phase, and the factor input / output, both with 20 fraction bits.
constexpr u32 kPhase = 0x02;
constexpr u32 kFactor = 0x0E;
constexpr u32 kPairHigh = 23;
constexpr u32 kEnable = 0x10;
constexpr u32 kEnableBit = 8;
constexpr u32 kInput = 0x40;
constexpr u32 kOutput = 0x44;
constexpr u32 kDdaFactor = 0xC0;  // output / input with 12 fraction bits, and the enable
constexpr u32 kDdaFactorHigh = 12, kDdaEnableBit = 15;
constexpr u32 kDdaInput = 0xC4;
constexpr u32 kDdaOutput = 0xC8;

// The filter memory: a row is written by a strobe while the CPU has access.
constexpr u32 kSramControl = 0x82;
constexpr u32 kSramAccessBit = 0, kSramWriteBit = 8, kSramSecondWriteBit = 9;
constexpr u32 kSramRow = 0x84;
constexpr u32 kSramRowHigh = 6;
constexpr u32 kSramDataLow = 0x86;  // a pair
constexpr u32 kSramDataHigh = 0x8A;
constexpr u32 kSramDataHighBits = 7;

constexpr u32 kSwapChroma = 0xAA;
constexpr u32 kSwapChromaBit = 3;

}  // namespace hvsp

// Addresses count bytes here.
namespace rotation {

constexpr u32 kControl = 0x00;
constexpr u32 kStartBit = 0, kEnableBit = 8;
constexpr u32 kFormat = 0x02;
constexpr u32 kFormatHigh = 3, kTurnsLow = 4, kTurnsHigh = 5, kChromaFirstBit = 8;
constexpr u32 kWidth = 0x04;
constexpr u32 kHeight = 0x06;
// A side's pitches are two registers, and its addresses three pairs.
constexpr u32 kInputPitches = 0x08;
constexpr u32 kOutputPitches = 0x0C;
constexpr u32 kInputAddresses = 0x10;
constexpr u32 kOutputAddresses = 0x20;
constexpr u32 kInterrupts = 0x3C;
constexpr u32 kDoneMaskBit = 4, kFirstClearBit = 8, kSecondClearBit = 9;

}  // namespace rotation

}  // namespace vemo::sim::scaler
