// The scaler's banks and their fields, for the register layers of the scaler and of DIVP, which borrows output port 5,
// the DIP input and the rotation engine.
//
//     input (ISP, VIF, read DMA, DIP) -> per output port: crop -> DDA -> polyphase scaler (HVSP) -> write DMA
#pragma once

#include "base/registers.h"

namespace vemo::vpe {

constexpr u32 kFirstBank = 0x1210;
constexpr u32 kBankCount = 23;

constexpr Bank kControlBank = Bank::Number(0x1210);
constexpr Bank kOutputBank = Bank::Number(0x1211);
constexpr Bank kRdmaBank = Bank::Number(0x1212);
constexpr Bank kDipBank = Bank::Number(0x1213);
constexpr Bank kRotationBank = Bank::Number(0x1226);

constexpr Bank CropBank(u32 port) {
    return Bank::Number(0x1214 + port);
}
constexpr Bank HvspBank(u32 port) {
    return Bank::Number(0x121A + port);
}
constexpr Bank WriteDmaBank(u32 port) {
    return Bank::Number(0x1220 + port);
}

// The inputs' numbers in the control bank, which also number the two kinds of interrupt group.
enum InputNumber : u32 { kIspInput, kVifInput, kReadDmaInput, kDipInput };

namespace control {

constexpr Field<> kResets = FieldAt(0x02);
constexpr Field<> kRotationReset = FieldAt(0x02, {14, 15});
constexpr Flag kRotationBound = FlagAt(0x0C, 15);
constexpr Flag kVifAcknowledgeTied = FlagAt(0x0E, 6);
constexpr Flag kIspAcknowledgeTied = FlagAt(0x0E, 7);
constexpr Flag kRdmaStart = FlagAt(0x20, 0);
constexpr Flag kDipStart = FlagAt(0x26, 0);
constexpr Field<> kLowLatencyPorts = FieldAt(0x3A, kLowByte);

constexpr Field<> InputOfPort(u32 port) {
    return FieldAt(0x0C, {static_cast<u8>(2 * port), static_cast<u8>(2 * port + 1)});
}
// Port 6 is the input's own read DMA.
constexpr Flag InputWaitsFor(u32 input, u32 port) {
    return FlagAt(0x04 + 2 * (input / 2), 8 * (input % 2) + port);
}
constexpr Flag PortOff(u32 port) {
    return FlagAt(0x0E, port);
}

// The CPU's 48 interrupt flags take three registers each. The clear registers serve all groups.
constexpr Reg InterruptMask(u32 group) {
    return Reg::AtOffset(0x80 + 0x20 * group);
}
constexpr Reg InterruptStatus(u32 group) {
    return Reg::AtOffset(0x8C + 0x20 * group);
}
constexpr Reg kInterruptClear = Reg::AtOffset(0x92);

}  // namespace control

// The events that a command queue can wait for.
namespace event {

constexpr Bank Group(u32 group) {
    return kControlBank.From(Reg::AtOffset(0x40 + 8 * group));
}
constexpr Reg kMask = Reg::AtOffset(0);
constexpr Reg kForce = Reg::AtOffset(2);
constexpr Reg kStatus = Reg::AtOffset(4);
constexpr Reg kClear = Reg::AtOffset(6);

}  // namespace event

namespace output {

constexpr Flag ToRgb(u32 port) {
    return FlagAt(0x02, port);
}
constexpr Flag RgbBypass(u32 port) {
    return FlagAt(0x02, 8 + port);
}
constexpr Flag kMatrixEnable = FlagAt(0x02, 15);
constexpr Field<> kLumaOffset = FieldAt(0x04, kHighByte);
constexpr Field<> kChromaOffsets = FieldAt(0x06);
// The first of nine: rows R, G, B of Cr, Y, Cb, with 11 fraction bits.
constexpr Field<> kYuvToRgb = FieldAt(0x08, {0, 13});

constexpr u32 kUnlinked = 7;
constexpr Field<> kVencPort = FieldAt(0x20, {0, 2});
constexpr Flag kVencHandshake = FlagAt(0x20, 3);
constexpr Flag kVencDual = FlagAt(0x20, 4);
constexpr Flag kVencRing = FlagAt(0x20, 5);
constexpr Field<> kJpePort = FieldAt(0x20, {8, 10});
constexpr Flag kJpeHandshake = FlagAt(0x20, 11);
constexpr Flag kJpeOnChip = FlagAt(0x20, 12);
constexpr Flag kJpdFeedsDip = FlagAt(0x20, 14);
constexpr Flag kJpdOnChip = FlagAt(0x20, 15);
constexpr WideField kVencRingEnd[] = {{Reg::AtOffset(0x22)}, {Reg::AtOffset(0x2A)}};
constexpr WideField kVencRingStart[] = {{Reg::AtOffset(0x26)}, {Reg::AtOffset(0x2E)}};

}  // namespace output

namespace crop {

constexpr Flag kPortGated = FlagAt(0x04, 0);
constexpr Flag kTiledOutput = FlagAt(0x06, 0);  // port 5 only
constexpr Flag kEnable = FlagAt(0x20, 0);
constexpr Field<> kFrameSyncOff = FieldAt(0x20, {4, 5});
constexpr Field<> kSourceWidth = FieldAt(0x22);
constexpr Field<> kSourceHeight = FieldAt(0x24);
constexpr Field<> kX = FieldAt(0x26);
constexpr Field<> kWidth = FieldAt(0x28);
constexpr Field<> kY = FieldAt(0x2A);
constexpr Field<> kHeight = FieldAt(0x2C);
constexpr Field<> kPixelCount = FieldAt(0xE0);
constexpr Field<> kLineCount = FieldAt(0xE2);
constexpr Field<> kDmaLineCount = FieldAt(0xF0);

}  // namespace crop

namespace hvsp {

// What exists once for each direction.
struct Axis {
    Field<> ddaFactor;  // output / input, 12 fraction bits
    Flag ddaEnable;
    Field<> ddaInput;
    Field<> ddaOutput;
    WideField phase;
    WideField factor;  // input / output, 20 fraction bits
    Flag enable;
    Field<> input;
    Field<> output;
    Flag lumaFilter;
    Field<> chromaFilter;
    Field<> filterOptions;
    Flag lumaFromSram;
    Flag secondSram;
    Field<> dither;
    Flag strongReduction;
    Flag nearUnity;
    u32 firstSramRow;
};

constexpr Axis kHorizontal{
    .ddaFactor = FieldAt(0xC0, {0, 12}),
    .ddaEnable = FlagAt(0xC0, 15),
    .ddaInput = FieldAt(0xC4),
    .ddaOutput = FieldAt(0xC8),
    .phase = {Reg::AtOffset(0x02), 24},
    .factor = {Reg::AtOffset(0x0E), 24},
    .enable = FlagAt(0x10, 8),
    .input = FieldAt(0x40),
    .output = FieldAt(0x44),
    .lumaFilter = FlagAt(0x16, 0),
    .chromaFilter = FieldAt(0x16, {1, 3}),
    .filterOptions = FieldAt(0x16, {4, 5}),
    .lumaFromSram = FlagAt(0x16, 6),
    .secondSram = FlagAt(0x16, 7),
    .dither = FieldAt(0x18, {8, 9}),
    .strongReduction = FlagAt(0x18, 6),
    .nearUnity = FlagAt(0x18, 7),
    .firstSramRow = 64,
};

constexpr Axis kVertical{
    .ddaFactor = FieldAt(0xC2, {0, 12}),
    .ddaEnable = FlagAt(0xC2, 15),
    .ddaInput = FieldAt(0xC6),
    .ddaOutput = FieldAt(0xCA),
    .phase = {Reg::AtOffset(0x06), 24},
    .factor = {Reg::AtOffset(0x12), 24},
    .enable = FlagAt(0x14, 8),
    .input = FieldAt(0x42),
    .output = FieldAt(0x46),
    .lumaFilter = FlagAt(0x16, 8),
    .chromaFilter = FieldAt(0x16, {9, 10}),
    .filterOptions = FieldAt(0x16, {12, 13}),
    .lumaFromSram = FlagAt(0x16, 14),
    .secondSram = FlagAt(0x16, 15),
    .dither = FieldAt(0x18, {10, 11}),
    .strongReduction = FlagAt(0x18, 14),
    .nearUnity = FlagAt(0x18, 15),
    .firstSramRow = 0,
};

constexpr Flag kBypass = FlagAt(0x10, 15);
constexpr Flag kWideLines = FlagAt(0x16, 11);
constexpr Flag kSramAccess = FlagAt(0x82, 0);
constexpr Setting kSramWrite = kSramAccess(true) | FieldAt(0x82, {8, 9})(0b11);
constexpr Field<> kSramRow = FieldAt(0x84, kLowByte);
constexpr WideField kSramDataLow{Reg::AtOffset(0x86)};
constexpr Field<> kSramDataHigh = FieldAt(0x8A, kLowByte);
constexpr WideField kQpHistogram{Reg::AtOffset(0xA4)};
constexpr Flag kSwapInputChroma = FlagAt(0xAA, 3);

}  // namespace hvsp

// What the read and the write DMAs have in common. Addresses count units of 16 bytes, and pitches pixels.
namespace dma {

constexpr u32 kAddressShift = 4;

constexpr Flag kEnable = FlagAt(0x02, 15);
constexpr Flag kSemiPlanar422 = FlagAt(0x04, 5);
constexpr Flag kPlanar422 = FlagAt(0x04, 6);
constexpr Flag kPacked422 = FlagAt(0x04, 7);
// Which byte of an RGB pixel holds each colour.
constexpr Field<> kGreenByte = FieldAt(0x06, {8, 9});
constexpr Field<> kBlueByte = FieldAt(0x06, {10, 11});
constexpr Field<> kRedByte = FieldAt(0x06, {12, 13});
constexpr Flag kRgb = FlagAt(0x06, 15);
constexpr Field<> kWidth = FieldAt(0x08);
constexpr Field<> kHeight = FieldAt(0x0A);
constexpr Field<> kThreshold = FieldAt(0x42, kLowByte);
constexpr Field<> kRequest = FieldAt(0x42, kHighByte);
constexpr Field<> kSecondThreshold = FieldAt(0x44, kLowByte);
constexpr Field<> kSecondRequest = FieldAt(0x44, kHighByte);
constexpr Field<> kBurst = FieldAt(0x46, kLowByte);
constexpr Field<> kSecondBurst = FieldAt(0x46, kHighByte);
constexpr Field<> kBurstLimit = FieldAt(0x48, kLowByte);
constexpr Field<> kPitch = FieldAt(0x60);
constexpr Field<> kChromaPitch = FieldAt(0x62);
constexpr Flag kUsePitch = FlagAt(0x64, 0);
constexpr Flag kJpegHandshake = FlagAt(0x6E, 0);
constexpr Field<> kHandshakeMode = FieldAt(0x6E, {8, 10});

constexpr u32 kAddressSlots = 4;
constexpr WideField Address(u32 plane, u32 slot = 0) {
    return {Reg::AtOffset(0x10 + 0x10 * plane + 4 * slot)};
}

}  // namespace dma

namespace write_dma {

constexpr Flag kStart = FlagAt(0x02, 0);
constexpr Field<> kControl = FieldAt(0x02, {1, 3});
constexpr Flag kSwapChroma = FlagAt(0x04, 0);
constexpr Flag kChromaFirst = FlagAt(0x04, 1);
constexpr Flag kInterleave = FlagAt(0x04, 2);
constexpr Flag kHalfHeightChroma = FlagAt(0x04, 3);
constexpr Flag kPlanar420 = FlagAt(0x04, 4);
constexpr Field<> kOnePlane = FieldAt(0x04, {8, 9});
constexpr Flag kMirrorWithoutPitch = FlagAt(0x04, 10);
constexpr Flag kFlip = FlagAt(0x04, 12);
constexpr Flag kMirror = FlagAt(0x04, 13);
constexpr Flag kFourBytePixels = FlagAt(0x04, 14);
constexpr Field<> kAlpha = FieldAt(0x06, kLowByte);
constexpr Field<> kFrameIndex = FieldAt(0x6E, {12, 15});
constexpr WideField kJpeRingEnd[] = {{Reg::AtOffset(0x70)}, {Reg::AtOffset(0x74)}};
// The start of a ring, or the size of a line buffer.
constexpr WideField kJpeRingStart[] = {{Reg::AtOffset(0x78)}, {Reg::AtOffset(0x7C)}};
constexpr Field<> kMatchLine = FieldAt(0x84);

}  // namespace write_dma

namespace read_dma {

constexpr Flag kHalfHeightChroma = FlagAt(0x04, 2);
constexpr Flag kPlanar420 = FlagAt(0x04, 3);
constexpr Field<> kChromaUpsampling = FieldAt(0x04, {8, 9});
constexpr Field<> kOnePlane = FieldAt(0x04, {10, 11});
constexpr Flag kChromaFirst = FlagAt(0x04, 12);
constexpr Flag kStayInRange = FlagAt(0x04, 15);
constexpr WideField kRangeFirst[] = {{Reg::AtOffset(0x50)}, {Reg::AtOffset(0x58)}};
constexpr WideField kRangeLast[] = {{Reg::AtOffset(0x54)}, {Reg::AtOffset(0x5C)}};
constexpr WideField kJpdRingSize{Reg::AtOffset(0x70)};
constexpr Flag kToYuv = FlagAt(0xA0, 0);
constexpr Flag kLimitedRange = FlagAt(0xA4, 0);
constexpr Flag kAddCbOffset = FlagAt(0xA6, 0);
constexpr Flag kAddCrOffset = FlagAt(0xA6, 4);
// The first of nine: rows Cr, Y, Cb of R, G, B, with 10 fraction bits.
constexpr Field<> kRgbToYuv = FieldAt(0xAA, {0, 12});

}  // namespace read_dma

// Addresses count bytes here.
namespace rotation {

enum class Format : u8 {
    FourBytes = 0,
    TwoBytes = 1,
    Packed422 = 4,
    SemiPlanar422 = 5,
    Planar422 = 6,
    SemiPlanar420 = 8,
    Planar420 = 9,
};

struct Side {
    Field<> pitch;
    Field<> chromaPitch;
    Reg firstAddress;

    constexpr WideField Address(u32 plane) const { return {firstAddress.Next(2 * plane)}; }
};

constexpr Flag kStart = FlagAt(0x00, 0);
constexpr Flag kEnable = FlagAt(0x00, 8);
constexpr Field<Format> kFormat{Reg::AtOffset(0x02), Bits{0, 3}};
constexpr Field<> kQuarterTurns = FieldAt(0x02, {4, 5});
constexpr Flag kChromaFirst = FlagAt(0x02, 8);
constexpr Field<> kWidth = FieldAt(0x04);
constexpr Field<> kHeight = FieldAt(0x06);
constexpr Side kInput{FieldAt(0x08), FieldAt(0x0A), Reg::AtOffset(0x10)};
constexpr Side kOutput{FieldAt(0x0C), FieldAt(0x0E), Reg::AtOffset(0x20)};
constexpr Field<> kInterruptMasks = FieldAt(0x3C, {4, 5});
constexpr Setting kClearInterrupts = FieldAt(0x3C, {8, 9})(0b11);

}  // namespace rotation

// Sets or clears all bits of a field.
constexpr Setting All(Field<> field, bool on) {
    return field(on ? kFullMask : 0);
}

}  // namespace vemo::vpe
