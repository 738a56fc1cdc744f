#include <array>

#include "csi/hal/mac.h"
#include "csi/hal/vantor6/numbering.h"

namespace vemo::csi {
namespace {

// Mask, force and clear follow one another; the state machines' groups go on with status and raw status.
struct InterruptGroup {
    constexpr Field<> Force() const { return mask.Next(1); }
    constexpr Field<> Clear() const { return mask.Next(2); }
    constexpr Field<> Status() const { return mask.Next(3); }
    constexpr Field<> RawStatus() const { return mask.Next(4); }

    Field<> mask;
};

constexpr InterruptGroup kErrors{{At(0x03), {0, kErrorCount - 1}}};
constexpr Field<> kErrorStatus{At(0x0C), kErrors.mask.bits};
constexpr InterruptGroup kReports{{At(0x06), {0, 6}}};
constexpr Field<> kReportStatus{At(0x0E), kReports.mask.bits};
constexpr InterruptGroup kFirstPhyGroup{{At(0x09), {0, 9}}};
constexpr InterruptGroup kSecondPhyGroup{{At(0x48), {0, 9}}};
constexpr InterruptGroup kStateMachines[] = {{{At(0x28)}}, {{At(0x30)}}, {{At(0x38)}}, {{At(0x3E)}}, {{At(0x43)}}};
constexpr u32 kTwoLaneStateMachines = 3;

void AddBits(const Receiver& receiver, Field<> field, u32 bits) {
    receiver.mac.Set(field, receiver.mac.Get(field) | bits);
}

void ClearAndUnmask(const Receiver& receiver, InterruptGroup group, u32 bits) {
    AddBits(receiver, group.Clear(), bits);
    receiver.mac.Set(group.Clear(), 0);
    receiver.mac.Set(group.mask, receiver.mac.Get(group.mask) & ~bits);
}

InterruptGroup PhyGroup(const Receiver& receiver, u32 which) {
    return receiver.hasFourLanes && which != 0 ? kSecondPhyGroup : kFirstPhyGroup;
}

bool HasStateMachine(const Receiver& receiver, u32 group) {
    return group < (receiver.hasFourLanes ? std::size(kStateMachines) : kTwoLaneStateMachines);
}

InterruptGroup StateMachineToRead(const Receiver& receiver, u32 group) {
    return kStateMachines[HasStateMachine(receiver, group) ? group : 0];
}

}  // namespace

void HalCsiMac_ErrIntMaskSet(const Receiver& receiver, u32 mask) {
    receiver.mac.Set(kErrors.mask, mask);
}

u32 HalCsiMac_ErrIntMaskGet(const Receiver& receiver) {
    return receiver.mac.Get(kErrors.mask);
}

void HalCsiMac_MaskErrorInt(const Receiver& receiver, u32 bits) {
    AddBits(receiver, kErrors.mask, bits);
}

void HalCsiMac_ForceErrorInt(const Receiver& receiver, u32 bits) {
    AddBits(receiver, kErrors.Force(), bits);
}

void HalCsiMac_ClearErrorInt(const Receiver& receiver, u32 bits) {
    ClearAndUnmask(receiver, kErrors, bits);
}

u32 HalCsiMac_GetErrorIntStatus(const Receiver& receiver) {
    return receiver.mac.Get(kErrorStatus);
}

void HalCsiMac_MaskRptInt(const Receiver& receiver, u32 bits) {
    AddBits(receiver, kReports.mask, bits);
}

void HalCsiMac_ClearRptInt(const Receiver& receiver, u32 bits) {
    ClearAndUnmask(receiver, kReports, bits);
}

u32 HalCsiMac_GetRptIntStatus(const Receiver& receiver) {
    return receiver.mac.Get(kReportStatus);
}

void HalCsiMac_PhyIntMask(const Receiver& receiver, u32 which, u32 mask) {
    receiver.mac.Set(PhyGroup(receiver, which).mask, mask);
}

u32 HalCsiMac_PhyIntMaskGet(const Receiver& receiver, u32 which) {
    return receiver.mac.Get(PhyGroup(receiver, which).mask);
}

void HalCsiMac_PhyIntForce(const Receiver& receiver, u32 which, u32 bits) {
    receiver.mac.Set(PhyGroup(receiver, which).Force(), bits);
}

void HalCsiMac_PhyIntClear(const Receiver& receiver, u32 which, u32 bits) {
    ClearAndUnmask(receiver, PhyGroup(receiver, which), bits);
}

void HalCsiMac_FSMIntMask(const Receiver& receiver, u32 group, u32 mask) {
    if (HasStateMachine(receiver, group)) {
        receiver.mac.Set(kStateMachines[group].mask, mask);
    }
}

u32 HalCsiMac_FSMIntMaskGet(const Receiver& receiver, u32 group) {
    return receiver.mac.Get(StateMachineToRead(receiver, group).mask);
}

void HalCsiMac_FSMIntForce(const Receiver& receiver, u32 group, u32 bits) {
    if (HasStateMachine(receiver, group)) {
        receiver.mac.Set(kStateMachines[group].Force(), bits);
    }
}

void HalCsiMac_FSMIntClear(const Receiver& receiver, u32 group, u32 bits) {
    if (HasStateMachine(receiver, group)) {
        ClearAndUnmask(receiver, kStateMachines[group], bits);
    }
}

u32 HalCsiMac_FSMIntSrcGet(const Receiver& receiver, u32 group) {
    return receiver.mac.Get(StateMachineToRead(receiver, group).Status());
}

u32 HalCsiMac_FSMIntRawSrcGet(const Receiver& receiver, u32 group) {
    return receiver.mac.Get(StateMachineToRead(receiver, group).RawStatus());
}

}  // namespace vemo::csi
