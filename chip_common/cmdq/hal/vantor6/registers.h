// The register bank of a command-queue engine.
#pragma once

#include <vemo/cmdq.h>

#include <array>

#include "base/registers.h"
#include "cmdq/command.h"

namespace vemo::cmdq {

inline constexpr std::array<u32, kCmdqEngineCount> gHalRegCmdCtlBase = {
    0x112000, 0x112300, 0x112400, 0x112500, 0x112600, 0x112700, 0x112800, 0x112900,
};

// The engines come in groups. What a group shares lies in the bank of its first engine.
constexpr u32 kEnginesPerGroup = 4;
constexpr std::array<u32, 2> kGroupLeaders = {0, kEnginesPerGroup};

constexpr u32 LeaderOf(u32 engine) {
    return kGroupLeaders[engine / kEnginesPerGroup];
}
constexpr u32 PlaceInGroup(u32 engine) {
    return engine % kEnginesPerGroup;
}

enum class FetchMode : u16 { Direct = 0, Increment = 1, Ring = 2 };

// Control
constexpr Field<> kEngineCount{Reg::AtIndex(0x00), Bits{0, 1}};  // per group
constexpr Flag kEngineNumberSet{Reg::AtIndex(0x00), Bit(1)};     // per group
constexpr Flag kAllEnginesRun{Reg::AtIndex(0x00), Bit(8)};       // engine 0 only; 0 resets
constexpr Flag kEnable{Reg::AtIndex(0x01), Bit(0)};
constexpr Field<FetchMode> kFetchMode{Reg::AtIndex(0x02), Bits{1, 2}};
constexpr Flag kStart{Reg::AtIndex(0x03), Bit(1)};
constexpr Flag kResetStartPointer{Reg::AtIndex(0x03), Bit(2)};
constexpr Flag kLatchReadPointer{Reg::AtIndex(0x03), Bit(8)};
constexpr Flag kOnSecondMiu{Reg::AtIndex(0x10), Bit(1)};
constexpr Reg kFeatureEnables = Reg::AtIndex(0x11);
constexpr Field<> kBridgeByteMode{Reg::AtIndex(0x20), Bits{2, 5}};
constexpr Flag kBridgeEnable{Reg::AtIndex(0x20), Bit(7)};
constexpr Flag kRun{Reg::AtIndex(0x31), Bit(0)};  // 0 resets

// Pointers, in lines
constexpr WideField kStartPointer{Reg::AtIndex(0x04)};
constexpr WideField kEndPointer{Reg::AtIndex(0x06)};
constexpr WideField kWritePointer{Reg::AtIndex(0x08)};
constexpr WideField kReadPointer{Reg::AtIndex(0x0A)};
constexpr WideField kBufferPointers{Reg::AtIndex(0x0C)};

// Trigger bus
constexpr Reg kTriggerWaitValue = Reg::AtIndex(0x22);
constexpr Flag kTriggerSampling{Reg::AtIndex(0x23), Bit(2)};
constexpr WideField kTriggerClear{Reg::AtIndex(0x54)};

// Timers
constexpr WideField kPollTimerCount{Reg::AtIndex(0x28), 20};
constexpr Flag kGoOnAfterTimeout{Reg::AtIndex(0x29), Bit(7)};
constexpr Field<> kPollTimerRatio{Reg::AtIndex(0x29), kHighByte};
constexpr Setting kUsualPollTimerLow = kPollTimerCount.Low()(0x0000);
constexpr Setting kUsualPollTimerHigh = kPollTimerCount.High()(0x7) | kPollTimerRatio(0xFF);
constexpr WideField kTimerAndRatio{Reg::AtIndex(0x4A)};

// Interrupts
constexpr Reg kFinalStatus = Reg::AtIndex(0x44);
constexpr Reg kRawStatus = Reg::AtIndex(0x45);
constexpr Reg kInterruptMask = Reg::AtIndex(0x47);
constexpr Reg kInterruptClear = Reg::AtIndex(0x48);
constexpr u16 kTimeoutInterrupt = Bit(8).Mask();
constexpr Flag kDecodeDone{kFinalStatus, Bit(2)};
constexpr Flag kIdleDone{kRawStatus, Bit(11)};
constexpr WideField kMiscStatus{Reg::AtIndex(0x4C)};

// Arbitration, in the bank of engine 0
constexpr Flag kArbitrationEnable{Reg::AtIndex(0x50), Bit(0)};
constexpr std::array<Field<>, 4> kWeights = {{
    {Reg::AtIndex(0x51), Bits{0, 3}},
    {Reg::AtIndex(0x51), Bits{8, 11}},
    {Reg::AtIndex(0x52), Bits{0, 3}},
    {Reg::AtIndex(0x52), Bits{8, 11}},
}};

// Debugging
constexpr WideField kSkipCommands{Reg::AtIndex(0x24)};
constexpr WideField kStepMode{Reg::AtIndex(0x2A)};
constexpr Flag kSingleStep{Reg::AtIndex(0x2C), Bit(0)};
constexpr Field<Opcode> kCurrentOpcode{Reg::AtIndex(0x3D), kLowByte};
constexpr WideField kDebugPortEngine{Reg::AtIndex(0x3E)};  // per group, as are the next two
constexpr Reg kDebugPortData = Reg::AtIndex(0x40);
constexpr WideField kDebugPortSelector{Reg::AtIndex(0x42)};

// Spare registers
constexpr WideField kHardwareDummies{Reg::AtIndex(0x76)};
constexpr Reg kAppEventDummy = Reg::AtIndex(0x77);
constexpr WideField kDummy{Reg::AtIndex(0x78)};
constexpr Reg kFirstLog = Reg::AtIndex(0x79);  // per group; for its first engine also the dummy's high half

}  // namespace vemo::cmdq
