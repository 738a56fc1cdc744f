#include "isp/hal/vantor6/handle.h"

#include "base/memory.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

constexpr u32 kAddressMask = 0xFFFFFF;

}  // namespace

void IspAccess::Write(u32 address, u16 value, u16 mask) const {
    if (hal == nullptr) {
        return;
    }
    // A writer reports its own failures, and there is nothing to undo here.
    IspCmdqIF* cmdq = hal->cmdq_if;
    if (cmdq == nullptr) {
        CpuAccess::Write(address, value, mask);
    } else if (mask == kFullMask) {
        cmdq->RegW(cmdq, address, value);
    } else {
        cmdq->RegWM(cmdq, address, value & mask, mask);
    }
}

IspHalHandle* HalIsp_Init() {
    Owned<IspHalHandle> hal = New<IspHalHandle>();
    if (hal) {
        ISP_INFO("IspSysGetRegBase = 0x%X\n", IspSysGetRegBase());
        ISP_INFO("isp0_cfg base = 0x%X\n", CpuAddress(hal->isp0_cfg.Address()));
    }
    return hal.Leak();
}

void HalIsp_Deinit(IspHalHandle* hal) {
    Delete(hal);
}

IspCmdqIF* HalIsp_ChangeCmdqIF(IspHalHandle& hal, IspCmdqIF* cmdq) {
    return std::exchange(hal.cmdq_if, cmdq);
}

void HalIsp_WriteRegArray(IspBank bank, const IspBankImage& image, Reg first, Reg last) {
    for (u32 index = first.Index(); index <= last.Index(); ++index) {
        ISP_RegW(bank, Reg::AtIndex(index), static_cast<u16>(image.slots[index]));
    }
}

void HalIsp_LoadBank(IspBank bank, const IspBankImage& image) {
    HalIsp_WriteRegArray(bank, image, Reg::AtIndex(0), Reg::AtIndex(ISP_BANK_REGISTERS - 1));
}

void HalIsp_ReadBank(IspBank bank, IspBankImage& image) {
    for (u32 index = 0; index < ISP_BANK_REGISTERS; ++index) {
        image.slots[index] = bank.Read(Reg::AtIndex(index));
    }
}

void HalIspWriteRegWithBankAddr(u32 address, u16 value) {
    if (IsOnBus(address & kAddressMask)) {
        CpuAccess::Write(address & kAddressMask, value);
    }
}

u16 HalIspReadRegWithBankAddr(u32 address) {
    return IsOnBus(address & kAddressMask) ? CpuAccess::Read(address & kAddressMask) : 0;
}

}  // namespace vemo::isp
