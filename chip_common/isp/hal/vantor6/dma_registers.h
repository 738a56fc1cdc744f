// What the read and the write DMAs have in common.
#pragma once

#include "isp/hal/vantor6/registers.h"

namespace vemo::isp::dma {

constexpr Flag kEnable{Offset(0x00), Bit(0)};
constexpr Flag kAutoTrigger{Offset(0x00), Bit(4)};
constexpr Flag kHighPriority{Offset(0x00), Bit(7)};
constexpr Field<> kPrecision{Offset(0x00), Bits{8, 11}};
constexpr Field<> kMiu{Offset(0x00), Bits{12, 13}};
constexpr Flag kReset{Offset(0x00), Bit(15)};
constexpr Field<> kPitch{Offset(0x02), kCoordinate};  // in units of kDmaUnitBytes
constexpr Field<> kLastLine{Offset(0x0A), kCoordinate};
constexpr Field<> kRequestThreshold{Offset(0x18), kLowByte};
constexpr Flag kTrigger{Offset(0x20), Bit(0)};

// To a DMA, compressed data is 16-bit data in four-pixel units.
constexpr u32 kCompressedCode = kIspPrecision16x4;

constexpr IspBank kMissingEngine = IspBank::AtAddress(0);

// An engine is reset together with the path that it shares with its neighbours.
inline void ResetEngine(IspBank engine, IspBank top, Flag pathRuns) {
    engine.Set(kReset, true);
    top.Set(pathRuns, false);
    engine.Set(kReset, false);
    top.Set(pathRuns, true);
}

}  // namespace vemo::isp::dma
