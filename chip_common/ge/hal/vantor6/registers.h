// The 2D graphics engine's registers.
#pragma once

#include <array>

#include "base/registers.h"

namespace vemo::ge::reg {

constexpr u32 kBank = 0x1409;

// The stages of the pixel pipeline.
constexpr Reg kPipeline = Reg::AtIndex(0);
// The one bit of this register that GE_ReadReg takes from the engine; the other stages are
// answered from the shadow copy.
constexpr Flag kEngineOn{kPipeline, Bit(0)};
constexpr Flag kDither{kPipeline, Bit(1)};
constexpr Flag kAlphaBlending{kPipeline, Bit(2)};
constexpr Flag kSourceAlphaKey{kPipeline, Bit(3)};
constexpr Flag kDestinationAlphaKey{kPipeline, Bit(4)};
constexpr Flag kRasterOperationOn{kPipeline, Bit(5)};
constexpr Flag kSourceColourKey{kPipeline, Bit(6)};
constexpr Flag kDestinationColourKey{kPipeline, Bit(7)};
constexpr Flag kLinePatternOn{kPipeline, Bit(8)};
constexpr Flag kDfbBlending{kPipeline, Bit(10)};
constexpr Flag kAlphaCompare{kPipeline, Bit(11)};
constexpr Flag kAlphaTest{kPipeline, Bit(12)};
// HAL_GE_EnableCalcSrc_WidthHeight turns this on only once kPixelModeChosen is set.
constexpr Flag kSourceSizeFromDestination{kPipeline, Bit(13)};
constexpr Flag kPixelModeChosen{kPipeline, Bit(14)};
constexpr Flag kOnePixelMode{kPipeline, Bit(15)};

// Engine-wide switches, which all instances share.
constexpr Reg kSwitches = Reg::AtIndex(1);
constexpr Flag kCommandFifoOn{kSwitches, Bit(0)};
// GE_Init reads this to learn whether the engine has been started already, and skips the cold
// start if so.
constexpr Flag kVirtualQueueOn{kSwitches, Bit(1)};
constexpr Flag kMemoryAccessOff{kSwitches, Bit(3)};
// Spans the three switches above and the bit between them, so a write through this field replaces
// them all.
constexpr Field<> kQueueSwitches{kSwitches, Bits{0, 3}};
constexpr Flag kStretchOn{kSwitches, Bit(4)};
constexpr Flag kDrawOutsideClip{kSwitches, Bit(6)};
constexpr Flag kBurstLengthOn{kSwitches, Bit(7)};
constexpr Flag kClearInvalidAccess{kSwitches, Bit(12)};
constexpr Flag kBlitMode{kSwitches, Bit(14)};
// Separate from kClockGated, which lies outside the bank and stops the clock outright.
constexpr Flag kDynamicClockGate{kSwitches, Bit(15)};

// The length less one goes into the high byte, of which only these bits are wired.
constexpr Reg kBurst = Reg::AtIndex(2);
// Bits 9 and 12 to 15. A length of 64 gives 63, or 0x3F00 in the high byte, of which 0x3200
// remains.
constexpr u16 kBurstLengthBits = 0xF200;

constexpr Reg kThreads = Reg::AtIndex(3);
// Sets bits 0, 2 and 3 and leaves bit 1 as it was.
constexpr Setting kThreadsAtStartUp{kThreads, 0xD, 0xD};
constexpr Field<> kQueueWriteThread{kThreads, Bits{4, 7}};
constexpr Field<> kQueueReadThread{kThreads, Bits{8, 11}};
// Lies in registers 4 and 5, which reads take from the engine, since the shadow copy cannot follow
// a count that the engine changes.
constexpr WideField kQueuePending{Reg::AtIndex(4), 17};

constexpr Reg kStatus = Reg::AtIndex(7);
constexpr Flag kBusy{kStatus, Bit(0)};
constexpr Field<> kState{kStatus, Bits{3, 7}};
constexpr Field<> kFifoFree{kStatus, Bits{11, 15}};
// A value of the five-bit kState field, not of the whole status register.
constexpr u32 kStateIdle = 16;

// The start and the mode share one pair of registers, so they have to be written in a single
// value.
struct ProtectedArea {
    WideField start;  // with the mode in its top bit
    WideField end;
    Flag on;
};
// The last area lies over the raster operation and the blending registers.
constexpr std::array<ProtectedArea, 3> kProtectedAreas{{
    {{Reg::AtIndex(8)}, {Reg::AtIndex(10)}, {kSwitches, Bit(10)}},
    {{Reg::AtIndex(12)}, {Reg::AtIndex(14)}, {kSwitches, Bit(11)}},
    {{Reg::AtIndex(16)}, {Reg::AtIndex(18)}, {kSwitches, Bit(12)}},
}};
// Leaves 31 bits for an address. A start of 0x20000000 with mode 1 is written as 0xA0000000.
constexpr Bits kProtectedAddress{0, 30};
constexpr Bits kProtectionMode = Bit(31);

constexpr Field<> kRasterOperation{Reg::AtIndex(16), Bits{0, 3}};
constexpr Field<> kBlendCoefficient{Reg::AtIndex(17), Bits{0, 3}};
constexpr Field<u8> kAlphaOfSetBit{Reg::AtIndex(17), kHighByte};
constexpr Field<u8> kAlphaBitThreshold{Reg::AtIndex(18), kLowByte};
constexpr Field<> kAlphaSource{Reg::AtIndex(18), Bits{8, 12}};
// Serves DFB blending too: GE_SetDFBBldConstColor writes its alpha here.
constexpr Field<u8> kConstantAlpha{Reg::AtIndex(19), kLowByte};

// Holds the senses of both colour keys in bits 0 to 3 and the alpha comparison and test above
// them, so each user must change its own bits only.
constexpr Reg kSenses = Reg::AtIndex(28);
constexpr Field<> kAlphaCompareOperation{kSenses, Bit(4)};
constexpr Field<> kAlphaTestMode{kSenses, Bit(5)};
constexpr Field<u8> kAlphaTestLower{Reg::AtIndex(29), kLowByte};
constexpr Field<u8> kAlphaTestUpper{Reg::AtIndex(29), kHighByte};

// Gathers what differs between the source key and the destination key, so that the same code can
// set either one.
struct ColourKey {
    WideField start;
    WideField end;
    Flag byColour;
    Flag byAlpha;
    Flag colourSense;
    Flag alphaSense;
    bool senseOfEvenOperations;
};
// The end lies at the lower index, the reverse of the order of the members. The destination key is
// laid out likewise.
constexpr ColourKey kSourceKey{
    .start{Reg::AtIndex(22)},
    .end{Reg::AtIndex(20)},
    .byColour = kSourceColourKey,
    .byAlpha = kSourceAlphaKey,
    .colourSense{kSenses, Bit(0)},
    .alphaSense{kSenses, Bit(2)},
    .senseOfEvenOperations = false,
};
constexpr ColourKey kDestinationKey{
    .start{Reg::AtIndex(26)},
    .end{Reg::AtIndex(24)},
    .byColour = kDestinationColourKey,
    .byAlpha = kDestinationAlphaKey,
    .colourSense{kSenses, Bit(1)},
    .alphaSense{kSenses, Bit(3)},
    .senseOfEvenOperations = true,
};

constexpr Reg kInterrupts = Reg::AtIndex(30);
constexpr Flag kFurtherInterruptMask{kInterrupts, Bit(5)};
constexpr Field<> kInterruptMask{kInterrupts, Bits{6, 7}};
// The bits do not drop by themselves: GE_IntCtrl raises them and then writes them back to zero.
constexpr Field<> kInterruptClear{kInterrupts, Bits{10, 11}};
constexpr u32 kBothInterrupts = 0b11;

constexpr Reg kConversionAndUnits = Reg::AtIndex(31);
// Bit 1 belongs to none of the parts listed below.
constexpr Field<> kConversionMode{kConversionAndUnits, kLowByte};
// Three switches and two selectors.
constexpr std::array<Bits, 5> kConversionModeParts{Bit(0), Bit(2), Bit(3), Bits{4, 5}, Bits{6, 7}};

constexpr Reg kFormats = Reg::AtIndex(52);
// The formats of both surfaces share one register, as do their unit flags. StartFromCold uses this
// to set both formats in one write.
struct Surface {
    Field<> format;
    Flag inThirdUnit;
    WideField address;
    Reg pitch;
};
constexpr Surface kSource{{kFormats, Bits{0, 4}}, {kConversionAndUnits, Bit(13)}, {Reg::AtIndex(32)}, Reg::AtIndex(48)};
constexpr Surface kDestination{
    {kFormats, Bits{8, 12}}, {kConversionAndUnits, Bit(14)}, {Reg::AtIndex(38)}, Reg::AtIndex(51)};

constexpr Reg kTagWaitStart = Reg::AtIndex(36);
constexpr Reg kTagWaitedFor = Reg::AtIndex(37);
// One round of writes is not enough to set this; GE_SetVCmdBuffer repeats it kQueueAddressWrites
// times.
constexpr WideField kQueueAddress{Reg::AtIndex(40)};
// A read takes the queue size from the engine and the rest from the shadow copy.
constexpr Reg kQueueSizeAndDfbOperations = Reg::AtIndex(42);
// Holds the size code less one, so codes 1 to 7 are stored as 0 to 6 and fit the three bits.
constexpr Field<> kQueueSize{kQueueSizeAndDfbOperations, Bits{0, 2}};
constexpr Field<> kDfbSourceOperation{kQueueSizeAndDfbOperations, Bits{8, 11}};
constexpr Field<> kDfbDestinationOperation{kQueueSizeAndDfbOperations, Bits{12, 15}};
constexpr Field<> kDfbFlags{Reg::AtIndex(43), kLowByte};
constexpr Field<u8> kDfbBlue{Reg::AtIndex(43), kHighByte};
constexpr Field<u8> kDfbGreen{Reg::AtIndex(44), kLowByte};
constexpr Field<u8> kDfbRed{Reg::AtIndex(44), kHighByte};

// An entry lies here with its bytes in reverse order, alpha first.
constexpr WideField kPaletteEntry{Reg::AtIndex(45)};
constexpr Field<> kPaletteIndex{Reg::AtIndex(47), kLowByte};
// Set together with the index after kPaletteEntry has been filled; an index without it does not
// ask for a write.
constexpr Flag kPaletteWrite{Reg::AtIndex(47), Bit(8)};

// Reads as the last tag that the engine has passed.
constexpr Reg kTag = Reg::AtIndex(50);

// Each intensity takes two registers, so the last, number 15, lies in 83 and 84, right before the
// clip window.
constexpr u32 kIntensityCount = 16;
constexpr WideField Intensity(u32 index) {
    return {Reg::AtIndex(53 + 2 * index)};
}

// Both ends are inside.
constexpr Reg kClipLeft = Reg::AtIndex(85);
// Being inside, the right edge of a 720 pixel wide window that starts at 0 is 719.
constexpr Reg kClipRight = Reg::AtIndex(86);
constexpr Reg kClipTop = Reg::AtIndex(87);
constexpr Reg kClipBottom = Reg::AtIndex(88);
constexpr Field<> kQuarterTurns{Reg::AtIndex(89), Bits{0, 1}};
constexpr Field<> kStretchKeyType{Reg::AtIndex(89), Bits{6, 7}};
constexpr WideField kStretchKeyColour{Reg::AtIndex(92)};

// The ratio is split: 0x12345 puts 0x2345 into ratioLow and 1 into ratioHigh, which shares its
// register with the phase.
struct ScaleAxis {
    Field<> phase;
    Field<> ratioHigh;
    Reg ratioLow;
};
constexpr ScaleAxis kScaleX{{Reg::AtIndex(94), Bits{0, 14}}, {Reg::AtIndex(94), Bit(15)}, Reg::AtIndex(100)};
constexpr ScaleAxis kScaleY{{Reg::AtIndex(95), Bits{0, 14}}, {Reg::AtIndex(95), Bit(15)}, Reg::AtIndex(101)};

// A write starts the operation.
constexpr Reg kCommand = Reg::AtIndex(96);
// The values are the codes that the command register takes, so they cannot be renumbered.
enum class Primitive { Line = 1, Rectangle = 3, Blit = 4 };
constexpr Field<Primitive> kPrimitive{kCommand, Bits{4, 6}};
constexpr Flag kSourceXReversed{kCommand, Bit(7)};
constexpr Flag kSourceYReversed{kCommand, Bit(8)};
constexpr Flag kDestinationXReversed{kCommand, Bit(9)};
// The same bit under a second name, for use with lines.
constexpr Flag kLineReversed = kDestinationXReversed;
constexpr Flag kDestinationYReversed{kCommand, Bit(10)};
constexpr Flag kLineGradient{kCommand, Bit(11)};
constexpr Flag kGradientAlongX{kCommand, Bit(12)};
constexpr Flag kGradientAlongY{kCommand, Bit(13)};
constexpr Flag kNearestSampling{kCommand, Bit(14)};
constexpr Flag kStretch{kCommand, Bit(15)};

// Signed, with 12 fraction bits.
constexpr Field<s32> kLineSlope{Reg::AtIndex(97), Bits{1, 14}};
// Takes the bit above the slope. With 14 bits, 12 of them fraction, the slope runs from -2 to just
// under 2.
constexpr Flag kLineIsSteep{Reg::AtIndex(97), Bit(15)};
constexpr Field<> kLinePattern{Reg::AtIndex(98), Bits{0, 5}};
constexpr Field<> kLinePatternRepeat{Reg::AtIndex(98), Bits{6, 7}};
constexpr Flag kLinePatternRestart{Reg::AtIndex(98), Bit(8)};
constexpr Reg kLineLength = Reg::AtIndex(99);

constexpr Field<u8> kItalicStartLow{Reg::AtIndex(102), kLowByte};
constexpr Field<u8> kItalicStartHigh{Reg::AtIndex(102), kHighByte};
constexpr Field<> kItalicStep{Reg::AtIndex(103), Bits{0, 4}};

// The destination's corners, in the order in which they are drawn.
constexpr Reg kStartX = Reg::AtIndex(104);
constexpr Reg kStartY = Reg::AtIndex(105);
// When drawing runs from right to left this is the smaller x, which is why HAL_GE_AdjustDstWin
// compares it with the left clip edge in that case.
constexpr Reg kEndX = Reg::AtIndex(106);
constexpr Reg kEndY = Reg::AtIndex(107);
constexpr Reg kSourceX = Reg::AtIndex(108);
constexpr Reg kSourceY = Reg::AtIndex(109);
constexpr Reg kSourceWidth = Reg::AtIndex(110);
constexpr Reg kSourceHeight = Reg::AtIndex(111);
constexpr WideField kStartColour{Reg::AtIndex(112)};

// A colour step takes two registers and the alpha step only one.
struct ColourSteps {
    WideField red;
    WideField green;
    WideField blue;
    Reg alpha;
};
// The steps along x and y alternate colour by colour, with red at 114 and 116, so neither set is
// one unbroken run of registers.
constexpr ColourSteps kStepsAlongX{{Reg::AtIndex(114)}, {Reg::AtIndex(118)}, {Reg::AtIndex(122)}, Reg::AtIndex(126)};
constexpr ColourSteps kStepsAlongY{{Reg::AtIndex(116)}, {Reg::AtIndex(120)}, {Reg::AtIndex(124)}, Reg::AtIndex(127)};

// Outside the bank, counted from the start of the register window.
constexpr Flag kClockGated{Reg::AtOffset(AddressOfCpu(CAM_BUS_BASE + 0x1720)), Bit(0)};
// Reached through Window() in start_up.cpp, so the shadow copy knows nothing of it.
constexpr Flag kSecondUnitAccess{Reg::AtOffset(AddressOfCpu(CAM_BUS_BASE + 0xDF4)), Bit(15)};

}  // namespace vemo::ge::reg
