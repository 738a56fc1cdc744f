// The engines' registers as queued commands reach them: their addresses, and the sequences that are made of them.
#pragma once

#include <array>

#include "cmdq/command.h"

namespace vemo::cmdq {

// Register addresses; 0, and a message, for an engine above 7.
u32 HAL_CMDQ_Get_Cmdq_RiuAddr(u32 engine);
u32 HAL_CMDQ_Get_Dummy_Register_RiuAddr(u32 engine);
u32 HAL_CMDQ_Get_Dummy2_Register_RiuAddr(u32 engine);
u32 HAL_CMDQ_Get_TriggerClr_Register_RiuAddr(u32 engine);

// The write that puts the register bridge into byte mode or out of it. Answers false for a bad engine.
bool HAL_CMDQ_Get_Reg_Bridge(u32 engine, bool byteMode, CmdqMaskedWrite& write);

// From here on, the engine must exist.

// The same register as HAL_CMDQ_Get_Dummy2_Register_RiuAddr.
u32 HAL_CMDQ_GetHWDummyRegAddr(u32 engine);

// A poll or a wait times out after count * ratio ticks.
struct PollTimer {
    static constexpr u32 kCyclesPerTick = 4;
    static constexpr u32 kMaxCount = 0xFFFFF;
    static constexpr u32 kMaxRatio = 255;

    u32 count;
    u32 ratio;
};

constexpr u32 kTimedPollLength = 5;
std::array<Command, kTimedPollLength> TimedPollSequence(u32 engine, Command poll, PollTimer limit);

// Leaves `interruptMask` in force when it ends.
std::array<Command, 9> DelaySequence(u32 engine, PollTimer time, u16 interruptMask);

// The writes that make a direct-mode engine run the list from `start` up to, not including, `end`.
std::array<CmdqMaskedWrite, 7> SlaveStartSequence(u32 slave, BusAddr start, BusAddr end);
// The register, and its bits, by which an engine shows that it is idle.
CmdqMaskedWrite IdleStatusOf(u32 engine);

// Spare registers in which an engine notes the poll or wait that it is about to begin, for a later diagnosis.
struct PollMailbox {
    u32 value;
    u32 mask;
    u32 addressHigh;
    u32 addressLow;
};

u32 LogRegisterOf(u32 engine);
PollMailbox PollMailboxOf(u32 engine, bool equal);

}  // namespace vemo::cmdq
