/*
 * Drives the link from hot plug to a running picture. The task passes events to HDMITx_Handler,
 * which either records a change of receiver status or performs one stage, and each working stage
 * posts the event for the next. Exported operations enter through the other functions: they store
 * settings or switches in the same state and, where needed, post events to set the machine going.
 * Idle and Done post nothing, so the machine rests there until a new event.
 */
#include "hdmitx/drv/link.h"

#include "base/math.h"
#include "hdmitx/debug.h"
#include "hdmitx/drv/edid.h"
#include "hdmitx/drv/output.h"
#include "hdmitx/drv/worker.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

// When the stages of the last hot plug were reached, for the log.
struct PlugTimes {
    // Set on plug and cleared by the report, so that Done logs the times once per plug.
    bool unreported;
    u32 plugMs;
    u32 edidMs;
    u32 transmitMs;
};

constinit PlugTimes gTimes{};

constexpr bool IsPlugged(RxStatus status) {
    return (status & HDMITX_RX_HOT_PLUG) != 0;
}

void TraceTmds(Caller caller = {}) {
    HDMITX_LOG(VEMO_YELLOW("%s %d, TMDS=%x\n"), caller.function, caller.line, ReadTmdsMonitor());
}

void OnPlug(HdmitxDrvState& tx) {
    gTimes.unreported = true;
    gTimes.plugMs = DrvHdmitxOsGetSystemTime();
    tx.enFsmState = LinkState::CheckEdid;
    // Tells KDrv_HDMITx_CheckLegalTiming, which runs without the lock, that the sink's record is
    // not to be relied on yet.
    bCheckEDID = true;
    TraceTmds();
    KDrv_HDMITx_SetTMDSOnOff(tx, true);
    TraceTmds();
}

void OnUnplug(HdmitxDrvState& tx) {
    tx.enFsmState = LinkState::Idle;
    bCheckEDID = false;
    KDrv_HDMITx_SetTMDSOnOff(tx, false);
}

// A change of the sense bits alone counts as a new plug.
void OnStatusChange(HdmitxDrvState& tx, RxStatus status) {
    HDMITX_LOG("E_HDMITX_FSM_CHECK_HPD:: pre= %d, cur = %d\n", tx.u32PrevRxStatus, status);
    // Whatever EDID was read belongs to the earlier connection.
    tx.bEdidRdy = false;
    if (IsPlugged(status)) {
        OnPlug(tx);
    } else {
        OnUnplug(tx);
    }
    // Stored last because the log line above needs the old value. Later samples are compared with
    // this one.
    tx.u32PrevRxStatus = status;
}

LinkState CheckEdid(HdmitxDrvState& tx) {
    tx.bEdidRdy = false;
    if (!KDrv_HDMITx_EdidChecking(tx)) {
        Vemo_HDMITx_SetSCDCCapability(false);
        HDMITX_LOG("\nKDrv_HDMITX_Process()::EDID FAIL!!\n");
        // The sink may still be plugged in, but Idle posts no further work: a status change or
        // KDrv_HDMITx_Exhibit has to restart the check.
        return LinkState::Idle;
    }
    HDMITX_LOG("\nKDrv_HDMITX_Process()::EDID OK\n");
    Vemo_HDMITx_SetSCDCCapability(tx.sink.bScdcPresent);
    tx.bEdidRdy = true;
    KDrv_HDMITx_SetVideoOutputMode(tx, tx.enOutputTiming);
    return LinkState::Transmit;
}

// Video and audio come on even if they were muted.
LinkState Transmit(HdmitxDrvState& tx) {
    // Mode, colours and audio rate are in place before either stream is switched on.
    KDrv_HDMITx_SetHDMITxMode(tx, tx.enOutputMode);
    KDrv_HDMITx_SetColorFormat(tx, tx.enInColor, tx.enOutColor);
    KDrv_HDMITx_SetAudioFrequency(tx, tx.audio.enAudioFreq);
    KDrv_HDMITx_SetVideoOnOff(tx, true);
    KDrv_HDMITx_SetAudioOnOff(tx, true);
    if (tx.bAvMuteOn) {
        KDrv_HDMITx_SetAVMUTE(tx, false);
    }
    return LinkState::Done;
}

void ReportTimes() {
    if (std::exchange(gTimes.unreported, false)) {
        // All three spans count from the plug. With plug at 1000 ms, EDID at 1080 and transmit at
        // 1100, the log shows 80 and 100.
        HDMITX_LOG(VEMO_YELLOW("%s %d, HpdTIme=%d, EdidTime:%d, TransmitTime=%d, DoneTime=%d\n"), __func__, __LINE__,
                   gTimes.plugMs, gTimes.edidMs - gTimes.plugMs, gTimes.transmitMs - gTimes.plugMs,
                   DrvHdmitxOsTimerDiffTimeFromNow(gTimes.plugMs));
    }
}

void Step(HdmitxDrvState& tx) {
    // Bookkeeping for the log only; the switch below goes by the current state alone.
    if (tx.enFsmState != tx.enPrevFsmState) {
        HDMITX_LOG("HDMI handler preState:curState = %d : %d\r\n", Raw(tx.enPrevFsmState), Raw(tx.enFsmState));
        tx.enPrevFsmState = tx.enFsmState;
    }
    switch (tx.enFsmState) {
    case LinkState::Idle:
        break;
    case LinkState::CheckEdid:
        tx.enFsmState = CheckEdid(tx);
        // Taken after a failed check too, and the step posted next then finds Idle and does
        // nothing.
        gTimes.edidMs = DrvHdmitxOsGetSystemTime();
        PostEvent(kEventStep);
        break;
    case LinkState::Transmit:
        tx.enFsmState = Transmit(tx);
        gTimes.transmitMs = DrvHdmitxOsGetSystemTime();
        PostEvent(kEventStep);
        break;
    case LinkState::Done:
        ReportTimes();
        break;
    }
}

// Without chroma subsampling these timings leave no room for deep colour.
bool AllowsOnly8Bits(const OutputSettings& output) {
    const bool subsampled = output.enOutColor == HDMITX_COLOR_YUV422 || output.enOutColor == HDMITX_COLOR_YUV420;
    return !subsampled && (IsFramePacked(output.enOutputTiming) || Runs594Mhz(output.enOutputTiming));
}

void ApplySettings(HdmitxDrvState& tx) {
    if (AllowsOnly8Bits(tx)) {
        // Overwrites the stored depth, and does so before the calls below read the settings.
        tx.enDeepColor = HDMITX_DEPTH_8;
    }
    KDrv_HDMITx_SetGCPParameter(tx);
    KDrv_HDMITx_SetColorFormat(tx, tx.enInColor, tx.enOutColor);
    KDrv_HDMITx_SetHDMITxMode(tx, tx.enOutputMode);
    KDrv_HDMITx_SetVideoOutputMode(tx, tx.enOutputTiming);
    KDrv_HDMITx_SetAudioFrequency(tx, tx.audio.enAudioFreq);
}

// Follows the stored on/off choices, whereas Transmit switches both streams on.
void RefreshRunningLink(HdmitxDrvState& tx) {
    KDrv_HDMITx_SetVideoOnOff(tx, tx.bVideoOn);
    KDrv_HDMITx_SetAudioOnOff(tx, tx.bAudioOn);
    if (tx.bAvMuteOn) {
        KDrv_HDMITx_SetAVMUTE(tx, false);
        tx.bAvMuteOn = false;
    }
}

void RestartHotPlugHandling(HdmitxDrvState& tx) {
    // A good EDID from a sink that is still ready is kept, and the state stays where it was.
    // Otherwise the EDID is read again.
    if (!tx.bEdidRdy || tx.u32PrevRxStatus != kSinkReady) {
        tx.enFsmState = LinkState::CheckEdid;
    }
    // Asked before WatchHotPlug(), because what matters is whether watching had begun before this
    // call.
    const bool watchedBefore = HasWatched();
    WatchHotPlug();
    // With the interrupt in use, this has the present status read without waiting for the next
    // interrupt.
    if (watchedBefore && BoardWiring().g_bHpdIrqEn && tx.bTurnOn) {
        PostEvent(kEventReadRx);
    }
    // After a bad EDID the sink is still there, so no change of status will set the machine going.
    if (IsPlugged(tx.u32PrevRxStatus)) {
        PostEvent(kEventStep);
    }
}

}  // namespace

void HDMITx_Handler(HdmitxDrvState& tx, u32 events) {
    // In bypass, events are dropped, not kept for later.
    if (tx.bRxBypass) {
        return;
    }
    const bool stepDue = (events & kEventStep) != 0;
    if ((events & (kEventReadRx | kEventRxSampled)) != 0) {
        // A read request samples the receiver now; otherwise the sample already taken is used. If
        // both events are set, the fresh reading wins.
        const RxStatus status = (events & kEventReadRx) != 0 ? SampleRxStatus() : SampledRxStatus();
        const bool changed = status != tx.u32PrevRxStatus;
        if (changed) {
            OnStatusChange(tx, status);
        }
        // A status event does not step at once. A step that arrived together with it is posted
        // again, so it is not lost.
        if (changed || stepDue) {
            PostEvent(kEventStep);
        }
    } else if (stepDue && IsPlugged(tx.u32PrevRxStatus)) {
        // Steps run only while the last known status shows a plugged sink.
        Step(tx);
    }
}

void KDrv_HDMITx_Exhibit(HdmitxDrvState& tx) {
    ApplySettings(tx);
    // A running link is refreshed in place; in any other state, hot plug handling starts over.
    if (tx.enFsmState == LinkState::Done) {
        RefreshRunningLink(tx);
    } else {
        RestartHotPlugHandling(tx);
    }
}

void KDrv_HDMITx_TurnOnOff(HdmitxDrvState& tx, bool on) {
    tx.bTurnOn = on;
    tx.bTmdsEn = on;
    // Turning on only sets the flags. The link starts with KDrv_HDMITx_Exhibit.
    if (on) {
        return;
    }
    KDrv_HDMITx_SetTMDSOnOff(tx, false);
    tx.enFsmState = LinkState::Idle;
    tx.enPrevFsmState = LinkState::Idle;
    // So that a sink that stays counts as newly plugged.
    tx.u32PrevRxStatus = 0;
    PauseWatch();
}

void KDrv_HDMITx_RxBypass_Mode(HdmitxDrvState& tx, bool bypass) {
    // Repeating the current mode must not reset the state or pause the watch.
    if (bypass == tx.bRxBypass) {
        return;
    }
    tx.bRxBypass = bypass;
    tx.enPrevFsmState = LinkState::Idle;
    if (!bypass) {
        // Forgotten on leaving bypass, so that the next sample of a connected sink counts as a
        // change.
        tx.u32PrevRxStatus = 0;
    }
    PauseWatch();
}

void KDrv_HDMITx_Disable_RxBypass(HdmitxDrvState& tx) {
    // The last status is kept here, unlike in KDrv_HDMITx_RxBypass_Mode, so KDrv_HDMITx_Exhibit
    // can post a step at once for a sink known to be plugged.
    tx.bRxBypass = false;
    KDrv_HDMITx_Exhibit(tx);
}

}  // namespace vemo::hdmitx
