// Inside the register handle. Its banks write through the installed IspCmdqIF, or else by the CPU, and always read by
// the CPU.
#pragma once

#include <vemo/isp_shadow.h>

#include <bit>
#include <span>

#include "base/owner.h"
#include "isp/hal/handle.h"
#include "isp/hal/vantor6/banks.h"

namespace vemo::isp {

// Without a handle it stands for an engine that does not exist: nothing is written, and everything reads 0.
struct IspAccess {
    u16 Read(u32 address) const { return hal != nullptr ? CpuAccess::Read(address) : 0; }
    void Write(u32 address, u16 value, u16 mask) const;

    const IspHalHandle* hal = nullptr;
};

using IspBank = BasicBank<IspAccess>;

}  // namespace vemo::isp

struct IspHalHandle : vemo::isp::IspBanks<vemo::isp::IspAccess>, vemo::Pinned {
    IspHalHandle() : IspBanks({this}) {}

    IspCmdqIF* cmdq_if = nullptr;
    u8* stats_cpu_addr = nullptr;  // the bound IspStatsBuffer
};

namespace vemo::isp {

// Names a bank in a table that spans several.
using BankName = IspBank IspBanks<IspAccess>::*;

// The CPU's view of the register bus, and the offset of a CPU address in it.
constexpr u32 IspSysGetRegBase() {
    return CAM_BUS_BASE;
}
constexpr u32 IspSysRegV2R(u32 cpuAddress) {
    return cpuAddress - IspSysGetRegBase();
}

// 16 for an empty mask.
constexpr u32 _RegBitShift(u16 mask) {
    return std::countr_zero(mask);
}

// For registers that come from tables; elsewhere typed fields do this. ISP_RegWM shifts the value into the mask.
inline void ISP_RegW(IspBank bank, Reg reg, u16 value) {
    bank.Write(reg, value);
}
inline void ISP_RegWM(IspBank bank, Reg reg, u32 value, u16 mask) {
    bank.Write(reg, value << _RegBitShift(mask), mask);
}

// Plays a table of fields and their values.
inline void ISP_RegValueTableWM(IspBank bank, std::span<const Setting> table) {
    bank.Play(table);
}

// Whole registers from a bank's image: `first` to `last`, both included, or all of them.
void HalIsp_WriteRegArray(IspBank bank, const IspBankImage& image, Reg first, Reg last);
void HalIsp_LoadBank(IspBank bank, const IspBankImage& image);
void HalIsp_ReadBank(IspBank bank, IspBankImage& image);

// By the CPU, at bank * 256 + byte offset.
void HalIspWriteRegWithBankAddr(u32 address, u16 value);
u16 HalIspReadRegWithBankAddr(u32 address);

}  // namespace vemo::isp
