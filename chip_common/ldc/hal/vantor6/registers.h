// LDC's registers, by their offset from the first.
#pragma once

#include "base/registers.h"

namespace vemo::ldc {

// Writes a register again as the image has it.
constexpr Setting Unchanged(Reg reg) {
    return {reg, 0, 0};
}

constexpr Bits kCoordinate{0, 12};

namespace core {

constexpr Flag kEnable = FlagAt(0x00, 0);
constexpr Flag kClockEnable = FlagAt(0x00, 2);
constexpr Field<> kWorkingDivider = FieldAt(0x00, {4, 7});
constexpr Field<> kIdleDivider = FieldAt(0x00, {8, 11});
constexpr Field<> kDebugBus = FieldAt(0x00, {12, 14});
constexpr u32 kAlwaysOn = 15;

constexpr Flag kBypass = FlagAt(0x02, 2);
constexpr Field<> kFbMode = FieldAt(0x02, {4, 6});
// The first of eight, which the driver keeps at 0.
constexpr Field<> kFixedPosition = FieldAt(0x04, kCoordinate);
constexpr u32 kFixedPositions = 8;
constexpr Flag kBlockOption = FlagAt(0x14, 0);
constexpr Setting kBlockDefaults{Reg::AtOffset(0x14), 0x0002, 0x0FF2};
constexpr Field<> kSourceWidth = FieldAt(0x16, kCoordinate);
constexpr Field<> kSourceHeight = FieldAt(0x18, kCoordinate);
constexpr Reg kDestination = Reg::AtOffset(0x1A);
constexpr Setting kBlockTiming = FieldAt(0x22, kLowByte)(6);
constexpr Field<> kFbLines = FieldAt(0x24, kCoordinate);
constexpr Setting kGridDefaults{Reg::AtOffset(0x26), 0x0001, 0x03F3};
constexpr Field<> kGrid[] = {FieldAt(0x26, {10, 12}), FieldAt(0x26, {13, 15})};
// The lowest and the highest value of each of the three components.
constexpr Setting kFullRange[] = {
    FieldAt(0x28)(0), FieldAt(0x2A)(0xFF), FieldAt(0x2C)(0), FieldAt(0x2E)(0xFF), FieldAt(0x30)(0), FieldAt(0x32)(0xFF),
};
constexpr Setting kFrameDefaults{Reg::AtOffset(0x34), 0x8080, 0x9FFF};
constexpr Setting kStartUpTiming = FieldAt(0x36, {0, 3})(12);
constexpr Reg kDebugData = Reg::AtOffset(0xA8);

}  // namespace core

// Addresses count units of 8 bytes, and pitches pixels.
namespace write_dma {

constexpr u32 kUnitBytes = 8;

constexpr Field<> kArbitration = FieldAt(0x40, kLowByte);
constexpr Flag kRgb = FlagAt(0x40, 12);
constexpr Flag kPacked422 = FlagAt(0x40, 14);
constexpr Flag kEnable = FlagAt(0x40, 15);
constexpr Field<> kColourOrder = FieldAt(0x42, {0, 5});
constexpr Flag kPlanar420 = FlagAt(0x44, 0);
constexpr Flag kSemiPlanar422 = FlagAt(0x44, 1);
constexpr Flag kPlanar422 = FlagAt(0x44, 2);
constexpr Flag kSubsample = FlagAt(0x44, 11);
constexpr Setting kLayoutDefaults{Reg::AtOffset(0x44), 0x8400, 0x8720};
constexpr WideField kPlanes[] = {{Reg::AtOffset(0x48), 28}, {Reg::AtOffset(0x4C), 28}, {Reg::AtOffset(0x50), 28}};
constexpr Setting kRequestDefaults{Reg::AtOffset(0x78), 0, 0x00D8};
constexpr Field<> kWidth = FieldAt(0x7C);
constexpr Field<> kHeight = FieldAt(0x7E);
constexpr Flag kUsePitch = FlagAt(0x86, 7);
constexpr Field<> kPitch = FieldAt(0x98);
constexpr Field<> kChromaPitch = FieldAt(0x9A);
constexpr Setting kOutputDefaults = FieldAt(0xA0, {0, 1})(0);
constexpr Flag kMirror = FlagAt(0xA0, 2);
constexpr Flag kFlip = FlagAt(0xA0, 3);
constexpr Flag kToRgb = FlagAt(0xA0, 4);

// The burst lengths and thresholds. The engine takes both values of the first register, in this order.
constexpr Setting kStartUp[] = {
    FieldAt(0x7A)(0x4000),    FieldAt(0x80)(0x2020), FieldAt(0x82, kLowByte)(0x40),
    FieldAt(0x40, {0, 1})(0), FieldAt(0x7A)(0x3800), FieldAt(0xA2)(0x3838),
};

}  // namespace write_dma

// Addresses count units of 32 bytes.
namespace read_dma {

constexpr u32 kUnitBytes = 32;

constexpr WideField AddressAt(u32 offset) {
    return {Reg::AtOffset(offset), 27};
}

constexpr Flag kOutOfReset = FlagAt(0x100, 0);
constexpr Flag kStart = FlagAt(0x102, 0);
constexpr Flag kUseMaskTable = FlagAt(0x104, 0);
constexpr Flag kUseDeltaTable = FlagAt(0x104, 1);
constexpr Flag kThreePlanes = FlagAt(0x104, 4);
constexpr Setting kBurst = FieldAt(0x104, {8, 14})(0x24);
constexpr WideField kDeltaTable = AddressAt(0x106);
constexpr WideField kPlanes[] = {AddressAt(0x10A), AddressAt(0x10E), AddressAt(0x112)};
constexpr Field<> kPitch = FieldAt(0x116, kCoordinate);
constexpr Reg kSource = Reg::AtOffset(0x118);
constexpr WideField kPositionTable = AddressAt(0x120);
constexpr WideField kMaskTable = AddressAt(0x124);

}  // namespace read_dma

// The same flags feed the CPU's interrupt and the command queue's event.
namespace interrupt {

struct Receiver {
    Field<> mask;
    Flag enable;
    Field<> clear;
};

constexpr Receiver kCpu{FieldAt(0x160), FlagAt(0x168, 0), FieldAt(0x16A)};
constexpr Receiver kQueue{FieldAt(0x16C), FlagAt(0x174, 0), FieldAt(0x176)};
constexpr Field<> kStatus = FieldAt(0x166);

constexpr u16 kAll = 0xFFFF;
constexpr u16 kBlockDone = 0x0100;
constexpr u16 kErrors = 0x1868;
constexpr u16 kAllButBlockDone = kAll & ~kBlockDone;

}  // namespace interrupt

namespace sram {

constexpr Flag kRead = FlagAt(0x180, 0);
constexpr Field<> kSelect = FieldAt(0x182, {0, 4});
constexpr u32 kLastSelect = 15;
constexpr Field<> kIndex = FieldAt(0x184);
constexpr Reg kData = Reg::AtOffset(0x196);

}  // namespace sram

// Spare registers, in which the driver notes what the engine is at. They lie in the first engine's bank.
namespace notes {

constexpr Bank kBank = Bank::Number(0x12F0);

constexpr Reg kStartedFence = Reg::AtOffset(0x6C);
constexpr Reg kNextFence = Reg::AtOffset(0x70);
constexpr Reg kScratch = Reg::AtOffset(0x15E);
constexpr Reg kInstance = Reg::AtOffset(0x1A6);
constexpr Reg kFrameFence = Reg::AtOffset(0x1A8);

}  // namespace notes

// Outside the engine, by their whole address.
namespace chip {

constexpr Flag kHoldMemoryRequests = FlagAt(0x101266, 9);
constexpr Flag kClockGated = FlagAt(0x1038A6, 0);
constexpr Field<> kClockSelect = FieldAt(0x1038A6, {2, 4});

}  // namespace chip

}  // namespace vemo::ldc
