// The registers of the DMA channels. They come in two halves, each with one writer and one reader.
#pragma once

#include "audio/hal/dma.h"
#include "audio/hal/vantor6/banks.h"

namespace vemo::audio {

// In a half's registers, from kFirstHalf or kSecondHalf on.
constexpr Reg kFirstHalf = At(0x80);
constexpr Reg kSecondHalf = At(0xA0);
constexpr Reg kInterruptControl = At(0x00);
constexpr Reg kFlags = At(0x10);
constexpr Flag kHalfReset{kInterruptControl, Bit(0)};
constexpr Flag kReaderStart{kInterruptControl, Bit(1)};
constexpr Setting kHalfDefaults{kInterruptControl, 0x0014, 0x0014};

// What differs between a half's writer and its reader.
struct DirectionLayout {
    Reg ring;  // where the ring's registers start
    Field<> threshold;
    Flag periodEnable;
    Flag boundaryEnable;
    Flag clearInterrupt;
    Flag periodFlag;
    Flag boundaryFlag;
    Flag localBufferFlag;
};

constexpr DirectionLayout kWriterLayout{
    .ring = At(0x12),
    .threshold = {At(0x1A)},
    .periodEnable = {kInterruptControl, Bit(14)},
    .boundaryEnable = {kInterruptControl, Bit(11)},
    .clearInterrupt = {kInterruptControl, Bit(9)},
    .periodFlag = {kFlags, Bit(1)},
    .boundaryFlag = {kFlags, Bit(5)},
    .localBufferFlag = {kFlags, Bit(6)},
};

constexpr DirectionLayout kReaderLayout{
    .ring = At(0x02),
    .threshold = {At(0x0C)},
    .periodEnable = {kInterruptControl, Bit(13)},
    .boundaryEnable = {kInterruptControl, Bit(10)},
    .clearInterrupt = {kInterruptControl, Bit(8)},
    .periodFlag = {kFlags, Bit(2)},
    .boundaryFlag = {kFlags, Bit(4)},
    .localBufferFlag = {kFlags, Bit(7)},
};

// In a ring's registers.
constexpr Field<> kAddressLow{At(0x00), Bits{0, 11}};
constexpr Flag kLatchLevel{At(0x00), Bit(12)};
constexpr Flag kCommitToggle{At(0x00), Bit(13)};
constexpr Flag kReset{At(0x00), Bit(14)};
constexpr Flag kEnable{At(0x00), Bit(15)};
constexpr Field<> kAddressHigh{At(0x02), Bits{0, 14}};
constexpr Field<> kRingUnits{At(0x04)};
constexpr Field<> kCommitUnits{At(0x06)};
constexpr Field<> kLevelUnits{At(0x0C)};

// A channel's share of the core bank.
struct ChannelLayout {
    const char* name;
    Reg half;
    const DirectionLayout& direction;
    Field<> memoryUnit;
    u16 monoBits;
    Field<> rate;
    Reg testTone;

    constexpr ZerkBank Half() const { return kCoreBank.From(half); }
    constexpr ZerkBank Ring() const { return Half().From(direction.ring); }
};

constexpr Reg kMonoAndUnit = At(0xEE);
constexpr Field<> kFirstHalfUnit{kMonoAndUnit, Bits{4, 5}};
constexpr Field<> kSecondHalfUnit{kMonoAndUnit, Bits{6, 7}};

// A writer's rate field holds the rate twice, once for each of two stages.
constexpr ChannelLayout kChannelLayouts[kDmaChannelCount] = {
    {"AUD_DMA_WRITER1", kFirstHalf, kWriterLayout, kFirstHalfUnit, 0x4000, {At(0x02), Bits{8, 11}}, At(0xEA)},
    {"AUD_DMA_WRITER2", kSecondHalf, kWriterLayout, kSecondHalfUnit, 0x0400, {At(0xCA), Bits{8, 11}}, At(0xEC)},
    {"AUD_DMA_READER1", kFirstHalf, kReaderLayout, kFirstHalfUnit, 0xA000, {At(0x02), Bits{4, 7}}, At(0xEA)},
    {"AUD_DMA_READER2", kSecondHalf, kReaderLayout, kSecondHalfUnit, 0x0A00, {At(0x02), Bits{0, 3}}, At(0xEC)},
};

// In the port bank: how a writer's frame is put together.
struct MixerLayout {
    Reg control;
    std::array<Field<>, 4> sources;
};

constexpr MixerLayout kMixerLayouts[] = {
    {At(0x96), {{{At(0x96), {8, 11}}, {At(0x96), {12, 15}}, {At(0x9C), {0, 3}}, {At(0x9C), {4, 7}}}}},
    {At(0x98), {{{At(0x98), {8, 11}}, {At(0x98), {12, 15}}, {At(0x9C), {8, 11}}, {At(0x9C), {12, 15}}}}},
};

}  // namespace vemo::audio
