// The ways, beside the CPU's, that a write can take to a scaler register, and how the waiting writes are sent.
// All but the CPU's need the configuration lock. While the access mode is Cpu, each way is the CPU's.
#pragma once

#include "vpe/hal/utility.h"
#include "vpe/hal/vantor6/registers.h"

namespace vemo::vpe {

// Bits of MessageLevels::utility.
enum UtilityTrace : u8 {
    kTraceSetUp = 0x01,
    kTraceExceptions = 0x02,
    kTraceMerging = 0x04,
    kTraceReplay = 0x08,
};

constexpr u32 RegisterIndexOf(u32 address) {
    return Reg::AtOffset(kLowByte.Get(address)).Index();
}

// Null outside HalUtilityInit and HalUtilityDeInit.
DefaultBuffers* TheDefaultBuffers();

// Merges into the instance's shadow, or into the default one.
void HalUtilityW2BYTEMSK(u32 address, u16 value, u16 mask, SclHalCtx* ctx);
// Appends to the direct list.
void HalUtilityW2BYTEMSKDirectCmdq(u32 address, u16 value, u16 mask);
// Appends to an SRAM table.
void HalUtilityW2BYTETbl(u32 address, u16 value, u16 mask, u32 table);

struct ShadowAccess {
    SclHalCtx* ctx;

    void Write(u32 address, u16 value, u16 mask) const { HalUtilityW2BYTEMSK(address, value, mask, ctx); }
};

struct DirectListAccess {
    static void Write(u32 address, u16 value, u16 mask) { HalUtilityW2BYTEMSKDirectCmdq(address, value, mask); }
};

struct SramTableAccess {
    u32 table;

    void Write(u32 address, u16 value, u16 mask) const { HalUtilityW2BYTETbl(address, value, mask, table); }
};

using ShadowBank = BasicBank<ShadowAccess>;

// For settings, which every frame of the instance writes again.
inline ShadowBank Shadowed(SclHalCtx& ctx, Bank bank) {
    return bank.Through(ShadowAccess{&ctx});
}

// For strobes and marks, which HalUtilityW2BYTEMSKDirectCmdqWrite sends once and in order.
constexpr BasicBank<DirectListAccess> InOrder(Bank bank) {
    return bank.Through(DirectListAccess{});
}

// The three replays go to the instance's queue, or by the CPU when it has none. One that fails sets `commandLost`, and
// while that is set they send nothing.
void HalUtilityFilpRegFire(SclHalCtx& ctx);
// Also empties the direct list.
void HalUtilityW2BYTEMSKDirectCmdqWrite(SclHalCtx& ctx);
void HalUtilityW2BYTEMSKTblWrite(SclHalCtx& ctx, std::span<const CmdqMaskedWrite> writes);

// A table, moved to a port's registers; it holds until the next call. Empty when there is no such table.
std::span<const CmdqMaskedWrite> HalUtilityPrepareSRAMTbl(u32 port, u32 table);

// Waits, in the queue or here, until the masked bits have the value. False when the queue refuses or the CPU gives up.
bool HalUtilityPollWait(CmdqInterface* cmdq, u32 address, u16 value, u16 mask, u32 time);
// The same for the end of the instance's frame.
bool HalUtilityAddWaitCmd(SclHalCtx& ctx);

// Prints all of the scaler's banks.
void HalUtilityReadBankDbg();

}  // namespace vemo::vpe
