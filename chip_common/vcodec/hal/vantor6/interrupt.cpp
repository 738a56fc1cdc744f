#include "vcodec/hal/interrupt.h"

#include <bit>

#include "vcodec/hal/vantor6/host_registers.h"
#include "vcodec/log.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Sys;

constexpr Bits kOtherInstanceIndex{0, 4};

// A reason whose instances the firmware lists as bits of a register.
struct ListedReason {
    u32 reason;
    u32 PendingInterrupt::*instances;
    HostReg list;
};

// Most urgent first.
constexpr ListedReason kListedReasons[] = {
    {INT_BSBUF_FULL, &PendingInterrupt::emptyInstances, VHI_EMPTY_INST},
    {INT_VLC, &PendingInterrupt::vlcInstances, VHI_VLC_INST},
    {INT_INST_ERROR, &PendingInterrupt::doneInstances, VHI_DONE_INST},
    {INT_INIT_SEQ, &PendingInterrupt::doneInstances, VHI_DONE_INST},
    {INT_PIC_DONE, &PendingInterrupt::doneInstances, VHI_DONE_INST},
    {INT_SET_PARAM, &PendingInterrupt::doneInstances, VHI_DONE_INST},
};

u32 LowestInstance(u32 instances) {
    if (instances == 0) {
        VEN_NOTICE(kLog, "error channel index overflow:%x", instances);
        return 0;
    }
    return std::countr_zero(instances);
}

void get_vpu_inst_idx(PendingInterrupt& pending) {
    for (const ListedReason& listed : kListedReasons) {
        if ((pending.allReasons & listed.reason) != 0) {
            pending.reason = listed.reason;
            pending.instance = LowestInstance(pending.*listed.instances);
            return;
        }
    }

    pending.instance = kOtherInstanceIndex.Get(pending.otherInstance);
    if ((pending.allReasons & INT_ENC_LOW_LATENCY) == 0) {
        pending.reason = pending.allReasons;
        VEN_WARN(kLog, "int_reason 0x%x is not included in %s, and will use other_inst 0x%x", pending.allReasons,
                 __func__, pending.otherInstance);
        return;
    }
    pending.reason = INT_ENC_LOW_LATENCY;
    if (pending.otherInstance >= kMaxInstances) {
        VEN_NOTICE(kLog, "%s:%dError inst:0x%x, 0x%x, 0x%x, 0x%x!!!!!.", __func__, __LINE__, pending.emptyInstances,
                   pending.vlcInstances, pending.doneInstances, pending.otherInstance);
    }
}

// The list is read again, so that an instance which the firmware has added meanwhile stays on it.
void RemoveFromList(HostReg list, u32 instance) {
    Write(list, Read(list) & ~(1u << instance));
}

}  // namespace

std::optional<PendingInterrupt> ReadPendingInterrupt() {
    if (!RegistersReachable(kCore)) {
        return std::nullopt;
    }
    const u32 status = Read(VHI_INT_STATUS);
    VEN_DEBUG(kLog, "irq intr_reason=0x%x status=0x%x.", Read(VHI_INT_REASON), status);
    if (status == 0) {
        AcknowledgeInterrupt(0);
        return std::nullopt;
    }
    PendingInterrupt pending{.allReasons = Read(VHI_INT_REASON),
                             .emptyInstances = Read(VHI_EMPTY_INST),
                             .vlcInstances = Read(VHI_VLC_INST),
                             .doneInstances = Read(VHI_DONE_INST),
                             .otherInstance = Read(VHI_OTHER_INST)};
    get_vpu_inst_idx(pending);
    return pending;
}

void ClearInstanceBit(const PendingInterrupt& pending) {
    if (pending.reason == INT_ENC_LOW_LATENCY) {
        RemoveFromList(VHI_DONE_INST, pending.instance);
        return;
    }
    for (const ListedReason& listed : kListedReasons) {
        if (listed.reason == pending.reason) {
            RemoveFromList(listed.list, pending.instance);
        }
    }
}

void AcknowledgeInterrupt(u32 reason) {
    Write(VHI_INT_REASON_CLEAR, reason);
    Write(VHI_INT_CLEAR, 1);
}

}  // namespace vemo::vcodec
