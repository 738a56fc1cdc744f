// The exported functions for the transmitter's life cycle, its link and its status.
#include <algorithm>

#include "hdmitx/debug.h"
#include "hdmitx/drv/core.h"
#include "hdmitx/drv/instance.h"
#include "hdmitx/drv/link.h"
#include "hdmitx/drv/output.h"

using namespace vemo;
using namespace vemo::hdmitx;

namespace {

// For an operation that needs neither the driver's state nor a lock.
template <typename Work>
u32 Unlocked(Work work, const char* function = __builtin_FUNCTION()) {
    const auto ignoringState = [&](HdmitxDrvState&) { return work(); };
    return WithDriver(Locks::None, ignoringState, function);
}

u32 SetSwitch(bool& flag, u8 value, const char* function = __builtin_FUNCTION()) {
    const auto set = [&] {
        flag = value != 0;
        return value;
    };
    return Unlocked(set, function);
}

}  // namespace

u32 KApi_HDMITx_Init() {
    return WithDriver(Locks::Both, [](HdmitxDrvState& tx) {
        if (!KDrv_HDMITx_Init(tx)) {
            CamOsPrintf("hdmitx init fail\r\n");
            return false;
        }
        HDMITX_LOG("hdmitx init done\r\n");
        return true;
    });
}

u32 KApi_HDMITx_Exit() {
    return WithDriver(Locks::Both, [](HdmitxDrvState&) { KDrv_HDMITx_Exit(); });
}

u32 KApi_HDMITx_TurnOnOff(u8 on) {
    return WithDriver(Locks::Both, [&](HdmitxDrvState& tx) { KDrv_HDMITx_TurnOnOff(tx, on); });
}

u32 KApi_HDMITx_Exhibit() {
    return WithDriver(Locks::Both, KDrv_HDMITx_Exhibit);
}

u32 KApi_HDMITx_SetPowerState(u32 state) {
    return WithDriver(Locks::Semaphore, [&](HdmitxDrvState& tx) { return !KDrv_HDMITx_SetPowerState(tx, state); });
}

// Both answer 0, for the chip has no receiver whose signal it could pass through.
u32 KApi_HDMITx_RxBypass_Mode(u32, u8 bypass) {
    WithDriver(Locks::Semaphore, [&](HdmitxDrvState& tx) { KDrv_HDMITx_RxBypass_Mode(tx, bypass); });
    return 0;
}

u32 KApi_HDMITx_Disable_RxBypass() {
    WithDriver(Locks::Semaphore, KDrv_HDMITx_Disable_RxBypass);
    return 0;
}

u32 KApi_HDMITx_GetFsmStatus() {
    return WithDriver(Locks::None, [](HdmitxDrvState& tx) {
        switch (tx.enFsmState) {
        case LinkState::Idle:
            return HDMITX_LINK_IDLE;
        case LinkState::CheckEdid:
            return HDMITX_LINK_READING_EDID;
        case LinkState::Done:
            return HDMITX_LINK_UP;
        default:
            return HDMITX_LINK_STARTING;
        }
    });
}

u32 KApi_HDMITx_GetFullRxStatus() {
    return Unlocked(Vemo_HDMITx_GetRXStatus);
}

u32 KApi_HDMITx_GetRxStatus() {
    return Unlocked([] { return Vemo_HDMITx_GetRXStatus() == kSinkReady; });
}

u32 KApi_HDMITx_SetHPDGpioPin(u8 gpio) {
    return Unlocked([&] { Vemo_HDMITx_SetHPDGpioPin(gpio); });
}

u32 KApi_HDMITx_SetTMDSOnOff(u8 on) {
    return WithDriver(Locks::Both, [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetTMDSOnOff(tx, on); });
}

u32 KApi_HDMITx_SetAVMUTE(u8 on) {
    return WithDriver(Locks::Semaphore, [&](HdmitxDrvState& tx) { KDrv_HDMITx_SetAVMUTE(tx, on); });
}

u32 KApi_HDMITx_GetAVMUTEStatus() {
    return WithDriver(Locks::Semaphore, [](HdmitxDrvState& tx) { return tx.bAvMuteOn; });
}

u32 KApi_HDMITx_DisableTMDSCtrl(u8 disable) {
    return SetSwitch(g_bDisableTMDSCtrl, disable);
}

u32 KApi_HDMITx_DisableAvMuteCtrl(u8 disable) {
    return SetSwitch(g_bDisableAvMuteCtrl, disable);
}

u32 KApi_HDMITx_DisableRegWrite(u8 disable) {
    return SetSwitch(g_bDisableRegWrite, disable);
}

u32 KApi_HDMITX_SetAnalogDrvCur(const HdmitxDriveCurrent* drive) {
    return drive != nullptr &&
           WithDriver(Locks::Semaphore, [&](HdmitxDrvState& tx) { KDrv_HDMITx_AnalogDrvCur(tx, *drive); });
}

u32 KApi_HDMITx_AnalogTuning(const u8* tuning) {
    return tuning != nullptr && WithDriver(Locks::Semaphore, [&](HdmitxDrvState& tx) {
               std::copy_n(tuning, tx.au8AnalogTuning.size(), tx.au8AnalogTuning.begin());
           });
}

u32 KApi_HDMITx_SetRBChannelSwap(u8 swap) {
    return WithDriver(Locks::Both, [&](HdmitxDrvState& tx) { tx.bRBSwap = swap; });
}

u32 KApi_HDMITx_SSC_Enable(u8 on) {
    return WithDriver(Locks::None, [&](HdmitxDrvState& tx) {
        tx.bSscEn = on;
        return on;
    });
}

u32 KApi_HDMITx_SetCECOnOff(u8 on) {
    return WithDriver(Locks::Semaphore, [&](HdmitxDrvState& tx) { tx.bCecOn = on; });
}

u32 KApi_HDMITx_GetCECStatus() {
    return WithDriver(Locks::Semaphore, [](HdmitxDrvState& tx) { return tx.bCecOn; });
}

u32 KApi_HDMITx_GetTMDSStatus(HdmitxReading* reading) {
    return reading != nullptr && Unlocked([&] { reading->value = Vemo_HDMITx_GetTMDSStatus(); });
}

u32 Kpi_HDMITx_GetAVIInfo_ColorFmt(HdmitxReading* reading) {
    return reading != nullptr && Unlocked([&] { reading->value = Vemo_HDMITx_GetAVIInfo_ColorFmt(); });
}

u32 KApi_HDMITx_GetGC_ColorDepth(HdmitxReading* reading) {
    return reading != nullptr && Unlocked([&] { reading->value = kLinkDepth; });
}

u32 KApi_HDMITx_GetStatus(HdmitxStatus* status) {
    return status != nullptr && Unlocked([&] { *status = KDrv_HDMITx_GetStatus(); });
}

u32 KApi_HDMITx_GetInfo(u8* info) {
    return info != nullptr && Unlocked([&] { *info = 0; });
}

u32 KApi_HDMITx_GetChipCaps(u32 capability, u32* present) {
    if (capability != HDMITX_CAP_DVI) {
        CamOsPrintf("[%s]not support HDMITx capability case: %d\n", __func__, capability);
        return 0;
    }
    return present != nullptr && Unlocked([&] { *present = kSupportsDvi; });
}

u32 KApi_HDMITx_SetDbgLevel(u16 level) {
    return Unlocked([&] { KDrv_HDMITx_SetDbgLevel(level); });
}
