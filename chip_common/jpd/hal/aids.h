// What no decode needs: aids for bringing up a board, and what the engine's library says about itself.
// Any context, but one caller at a time.
#pragma once

#include "jpd/hal/engine.h"

namespace vemo::jpd {

// Writes to the kernel log.
void KDrv_NJPD_Debug(const Engine& engine);
// Reads the tables back out of the engine and, with kTraceBuffers, prints them. False when it does not answer.
bool KDrv_NJPD_TableRead(const Engine& engine);

struct EngineStatus {
    BusAddr readAddress;
    u16 row;
    u16 column;
    bool poweredOn;
};

EngineStatus KDrv_NJPD_GetStatus(const Engine& engine);
BusAddr KDrv_NJPD_GetCurMRCAddr(const Engine& engine);
u16 KDrv_NJPD_GetCurRow(const Engine& engine);
u16 KDrv_NJPD_GetCurCol(const Engine& engine);
BusAddr KDrv_NJPD_GetMWCStartAddr(const Engine& engine);
BusAddr KDrv_NJPD_GetWritePtrAddr(const Engine& engine);
u16 KDrv_NJPD_Get_GlobalSetting00(const Engine& engine);
// The rows that a consumer of the output ring has acknowledged.
u8 HAL_NJPD_GetHandshakeCnt(const Engine& engine);

// The first spare register, which a reset overwrites.
void KDrv_NJPD_SetSpare(const Engine& engine, u16 value);
u16 KDrv_NJPD_GetSpare(const Engine& engine);

// Raises the events, as if the engine had.
void HAL_NJPD_ForceEventFlag(const Engine& engine, u32 events);
// Makes the check sums of the register dump cover what is written. A reset puts them back on what is read.
void HAL_NJPD_SetCRCWriteMode(const Engine& engine);
void HAL_NJPD_SetMRBurstThd(const Engine& engine, u16 threshold);
void KDrv_NJPD_PZ1SetFlag(const Engine& engine, u16 value);

// The clock by its register; the driver otherwise leaves it to the clock framework.
void HAL_NJPD_PowerOn(const Engine& engine);
void HAL_NJPD_PowerOff(const Engine& engine);

// The engine has none of these three, and they only say so.
u16 KDrv_NJPD_GetCurVidx();
void HAL_NJPD_SetMWBuffLineNum();
void HAL_NJPD_SetWriteProtect();

// Always fail: the interrupt line is the device's, which serves it itself. The engine's own attachment is not there.
bool KDrv_NJPD_EnableISR();
bool KDrv_NJPD_DisableISR();

constexpr bool OSAL_NJPD_ISR_Attach() {
    return false;
}
constexpr bool OSAL_NJPD_ISR_Enable() {
    return false;
}
constexpr bool OSAL_NJPD_ISR_Disable() {
    return false;
}
constexpr bool OSAL_NJPD_ISR_Detach() {
    return false;
}

// The engine layer keeps no lock of its own: the instance's serialises its callers.
constexpr bool OSAL_NJPD_MutexCreate() {
    return false;
}
constexpr bool OSAL_NJPD_MutexObtain() {
    return false;
}
constexpr bool OSAL_NJPD_MutexRelease() {
    return false;
}
constexpr bool OSAL_NJPD_MutexDelete() {
    return false;
}

// There is one instance of the engine layer for both engines.
constexpr void KDrv_NJPD_SetNJPDInstance() {}

struct HalVersions {
    const char* layer;
    const char* firmware;
};

constexpr HalVersions HAL_NJPD_GetLibVer() {
    return {"NJPD.HAL.00117630", "NJPD.FW.00130062"};
}

// Of one bank.
constexpr u32 KDrv_NJPD_JPDCount() {
    return 1;
}

constexpr bool KDrv_NJPD_IsNeedToPatch() {
    return false;
}

constexpr u32 KDrv_NJPD_GetVerificationMode() {
    return 0;
}

}  // namespace vemo::jpd
