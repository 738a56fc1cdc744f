#include "jpd/hal/aids.h"

#include "jpd/hal/vantor6/registers.h"

namespace vemo::jpd {
namespace {

constexpr Setting kClockOn{kClockSelect, 0x4, 0xF};
constexpr Setting kClockOff{kClockSelect, 0x1, 0xD};

constinit bool gPoweredOn = false;

void ReportNotImplemented(const char* caller = __builtin_FUNCTION()) {
    CamOsPrintf("%s : NOT IMPLEMENTED!!!\n", caller);
}

}  // namespace

void KDrv_NJPD_PowerOn() {
    gPoweredOn = true;
}

void KDrv_NJPD_PowerOff(const Engine& engine) {
    HAL_NJPD_PowerOff(engine);
    gPoweredOn = false;
}

void HAL_NJPD_PowerOn(const Engine& engine) {
    ChipRegistersOf(engine).Set(kClockOn);
}

void HAL_NJPD_PowerOff(const Engine& engine) {
    ChipRegistersOf(engine).Set(kClockOff);
}

EngineStatus KDrv_NJPD_GetStatus(const Engine& engine) {
    return {KDrv_NJPD_GetCurMRCAddr(engine), KDrv_NJPD_GetCurRow(engine), KDrv_NJPD_GetCurCol(engine), gPoweredOn};
}

BusAddr KDrv_NJPD_GetCurMRCAddr(const Engine& engine) {
    return BusAddr{RegistersOf(engine).Get(kReadPointer)};
}

u16 KDrv_NJPD_GetCurRow(const Engine& engine) {
    return RegistersOf(engine).Read(kCurrentRow);
}

u16 KDrv_NJPD_GetCurCol(const Engine& engine) {
    return RegistersOf(engine).Read(kCurrentColumn);
}

BusAddr KDrv_NJPD_GetMWCStartAddr(const Engine& engine) {
    return BusAddr{RegistersOf(engine).Get(kWriteStart)};
}

BusAddr KDrv_NJPD_GetWritePtrAddr(const Engine& engine) {
    return BusAddr{RegistersOf(engine).Get(kWritePointer)};
}

u16 KDrv_NJPD_Get_GlobalSetting00(const Engine& engine) {
    return RegistersOf(engine).Read(BK_NJPD_GLOBAL_SETTING00);
}

u8 HAL_NJPD_GetHandshakeCnt(const Engine& engine) {
    return RegistersOf(engine).Get(kHandshakeCount);
}

void KDrv_NJPD_SetSpare(const Engine& engine, u16 value) {
    RegistersOf(engine).Write(kFirstSpare, value);
}

u16 KDrv_NJPD_GetSpare(const Engine& engine) {
    return RegistersOf(engine).Read(kFirstSpare);
}

void HAL_NJPD_ForceEventFlag(const Engine& engine, u32 events) {
    RegistersOf(engine).Write(kEventForce, events);
}

void HAL_NJPD_SetCRCWriteMode(const Engine& engine) {
    RegistersOf(engine).Set(kCrcMode, CrcMode::OverWrites);
}

void HAL_NJPD_SetMRBurstThd(const Engine& engine, u16 threshold) {
    RegistersOf(engine).Write(kReadBurstThreshold, threshold);
}

void KDrv_NJPD_PZ1SetFlag(const Engine& engine, u16 value) {
    ChipRegistersOf(engine).Write(kDebugFlag, value);
}

u16 KDrv_NJPD_GetCurVidx() {
    VEMO_LOG_IF(gEngineTraces.Has(kTraceErrors), "Error!!! Do not support %s() in NJPD!!!!!!!!!!!!!!!!\n", __func__);
    return 0;
}

void HAL_NJPD_SetMWBuffLineNum() {
    ReportNotImplemented();
}

void HAL_NJPD_SetWriteProtect() {
    ReportNotImplemented();
}

bool KDrv_NJPD_EnableISR() {
    if (!OSAL_NJPD_ISR_Attach() || !OSAL_NJPD_ISR_Enable()) {
        VEMO_LOG_IF(gEngineTraces.Has(kTraceBuffers), "KDrv_NJPD_EnableISR Failed!!\n");
        return false;
    }
    return true;
}

bool KDrv_NJPD_DisableISR() {
    return OSAL_NJPD_ISR_Disable() && OSAL_NJPD_ISR_Detach();
}

}  // namespace vemo::jpd
