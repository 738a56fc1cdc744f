// The steps of auto-focus, by the file that holds them.
#pragma once

#include "base/log.h"
#include "ispalgo/af/context.h"

// Every message opens with "[function-line] ". The errors and the input and output traces carry fixed line numbers,
// which log parsers match on; the other traces give their source line.
#define AF_LOG_AT(line, format, ...) CamOsPrintf(format, __func__, line __VA_OPT__(, ) __VA_ARGS__)
#define AF_TRACE_AT(af, bit, line, format, ...) \
    VEMO_LOG_IF((af)->debug&(bit), format, __func__, line __VA_OPT__(, ) __VA_ARGS__)
#define AF_TRACE(af, bit, format, ...) AF_TRACE_AT(af, bit, __LINE__, format __VA_OPT__(, ) __VA_ARGS__)

namespace vemo::af {

inline void EnterState(AfContext* af, State next) {
    af->previousState = af->state;
    af->state = next;
}

// motor.cpp. A move only sets the target, at most `maxStep` away and inside the range that AF may use.
void AF_Motor_UpdateStatus(AfContext* af, u16 position);
void AF_Motor_ResetEverPos(AfContext* af);
void AF_Motor_MoveToTargetPos(AfContext* af, u16 destination, u16 maxStep);
void AF_Motor_MoveByDirAndStep(AfContext* af);

// measurements.cpp
void AF_Acc_UpdateAllValue(AfContext* af, const u8* statistics);
void AF_Acc_UpdateOneValue(AfContext* af);
const WindowValues& AF_Acc_GetAccPtr(const AfContext* af, u32 filter);
const std::array<u32, kHistoryDepth>& HistoryOf(const AfContext* af, u32 filter);
void AF_Acc_UpdateHistOneValue(AfContext* af);
void AF_Acc_ResetHistOneValue(AfContext* af);
void AF_Acc_UpdateLocalOneValue(AfContext* af, u32 filter);
void AF_Acc_ResetLocalOneValue(AfContext* af);

// Calls visit(index) for each window in use.
template <class Visit>
void ForEachWindow(const AfContext* af, Visit visit) {
    for (u32 down = 0; down < af->settings.weight.windowsDown; ++down) {
        for (u32 across = 0; across < af->settings.weight.windowsAcross; ++across) {
            visit(down * kIspAfWindows + across);
        }
    }
}

// scene_change.cpp. The first gives true when a disturbed scene has come to rest.
bool AF_CheckScene(AfContext* af);
void TakeReference(const AfContext* af, u32 filter, Reference& reference);
void AF_Acc_ResetPreAllValue(AfContext* af);
void AF_Acc_ResetFocusAllValue(AfContext* af);

// hill_climb.cpp
void AF_FSM_SearchStart(AfContext* af);
void AF_FSM_Search(AfContext* af);
void AF_FSM_Focused(AfContext* af);

// control.cpp
void AF_InitFuncPtr(AfContext* af);
void ResetHardwareSettings(AfContext* af);

}  // namespace vemo::af
