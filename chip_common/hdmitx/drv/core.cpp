/*
 * Brings the transmitter up and down, and holds the few flags that must outlive one call.
 * KDrv_HDMITx_Init maps the registers, powers the hardware and then starts the worker and the DDC
 * bus if they are not running yet. KDrv_HDMITx_SetPowerState puts a copy of the whole driver state
 * aside on suspend, and on resume sends it back to the hardware through the output setters. Exit
 * leaves the worker and the bus in place for the next Init, while Release ends both.
 */
#include "hdmitx/drv/core.h"

#include "hdmitx/debug.h"
#include "hdmitx/drv/edid.h"
#include "hdmitx/drv/link.h"
#include "hdmitx/drv/output.h"
#include "hdmitx/drv/worker.h"
#include "hdmitx/hal/software_i2c.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constexpr u32 kDdcSpeedKhz = 100;

constinit HdmitxStatus gStatus{};
constinit bool bApiInit = false;  // between a start-up that succeeded and the next exit
constinit bool gDdcStarted = false;
constinit Slot<HdmitxDrvState> gSuspended;

bool MapRegisters() {
    constexpr u32 kRegisterWindow = 0;
    constexpr u32 kCoprocessorWindow = 1;
    u64 registers = 0;
    u64 coprocessor = 0;
    u64 size = 0;
    if (!DrvHdmitxOsGetMmioBase(&registers, &size, kRegisterWindow)) {
        CamOsPrintf("KApi_XC_Init Get PM BASE failure\n");
        return false;
    }
    if (!DrvHdmitxOsGetMmioBase(&coprocessor, &size, kCoprocessorWindow)) {
        CamOsPrintf("_COPRO_Init: IOMap failure\n");
        return false;
    }
    // Reached only when both windows were found, so a failed lookup leaves the base address
    // untouched.
    Vemo_HDMITx_SetIOMapBase(registers);
    return true;
}

void KDrv_HDMITx_InitVariable(HdmitxDrvState& tx) {
    // Assigning through a reference to a base replaces that part of the state alone.
    static_cast<OutputSettings&>(tx) = OutputSettings{};
    static_cast<LinkProgress&>(tx) = LinkProgress{};
    _KDrv_HDMITX_InitEdidField(tx);
    Vemo_HDMITx_AdjustDDCFreq(kDdcSpeedKhz);
}

void KDrv_HDMITx_InitSeq(HdmitxDrvState& tx) {
    Vemo_HDMITx_InitSeq();
    KDrv_HDMITx_InitVariable(tx);
}

// The semaphore stays held while the task is made: a caller that took it meanwhile would then wait for the API mutex,
// which this thread holds.
bool StartWhatIsMissing(HdmitxDrvState& tx) {
    if (HasWorker()) {
        HDMITX_LOG("KDrv_HDMITx_Init: bHDMITxTaskIdCreated already initialized.\n");
    } else {
        KDrv_HDMITx_InitSeq(tx);
        if (!StartWorker()) {
            return false;
        }
    }
    // The flag is tested first, so a running bus is not started again. If the start fails, the
    // worker stays, and the next Init retries just this step.
    gDdcStarted = gDdcStarted || StartDdc();
    return gDdcStarted;
}

void Suspend(const HdmitxDrvState& tx) {
    gSuspended.Emplace(tx);
    Vemo_HDMITx_Power_OnOff(false);
}

void Resume(HdmitxDrvState& tx) {
    Vemo_HDMITx_Power_OnOff(true);
    KDrv_HDMITx_InitSeq(tx);
    // KDrv_HDMITx_InitSeq has just put defaults into tx, so the saved copy has to go in after it.
    tx = *gSuspended;
    gSuspended.Reset();

    // Copying the fields back does not program the hardware, so each setting is sent again from
    // them.
    KDrv_HDMITx_TurnOnOff(tx, tx.bTurnOn);
    KDrv_HDMITx_SetColorFormat(tx, tx.enInColor, tx.enOutColor);
    KDrv_HDMITx_SetVideoOnOff(tx, tx.bVideoOn);
    KDrv_HDMITx_SetHDMITxMode(tx, tx.enOutputMode);
    KDrv_HDMITx_SetVideoOutputMode(tx, tx.enOutputTiming);
    KDrv_HDMITx_SetAudioFrequency(tx, tx.audio.enAudioFreq);
    KDrv_HDMITx_SetAudioOnOff(tx, tx.bAudioOn);
    KDrv_HDMITx_Exhibit(tx);
}

}  // namespace

bool KDrv_HDMITx_Init(HdmitxDrvState& tx) {
    gStatus = {.bInitialized = true, .bRunning = true};
    HDMITX_LOG("%s %d\n", __func__, __LINE__);
    if (!MapRegisters()) {
        bApiInit = false;
        return false;
    }
    Vemo_HDMITx_Power_OnOff(true);
    if (bApiInit) {
        HDMITX_LOG("KDrv_HDMITx_Init: bInit already initialized.\n");
    } else {
        bApiInit = StartWhatIsMissing(tx);
    }
    return bApiInit;
}

void KDrv_HDMITx_Exit() {
    Vemo_HDMITx_Power_OnOff(false);
    bApiInit = false;
}

void KDrv_HDMITx_Release() {
    StopWorker();
    ReleasePins();
    bApiInit = false;
    gDdcStarted = false;
}

bool KDrv_HDMITx_SetPowerState(HdmitxDrvState& tx, u32 state) {
    if (!HasWorker() || !HasWatched()) {
        CamOsPrintf("[%s,%5d] HDMI TX is not initialized!!\r\n", __func__, __LINE__);
        return false;
    }
    if (state == HDMITX_POWER_SUSPEND) {
        Suspend(tx);
        return true;
    }
    // A resume without an earlier suspend finds the slot empty and is refused, leaving the live
    // state alone.
    if (state == HDMITX_POWER_RESUME && gSuspended) {
        Resume(tx);
        return true;
    }
    return false;
}

HdmitxStatus KDrv_HDMITx_GetStatus() {
    return gStatus;
}

}  // namespace vemo::hdmitx
