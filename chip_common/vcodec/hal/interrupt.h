// The VPU's interrupt registers. Any context; no lock is needed.
#pragma once

#include <optional>

#include "vcodec/hal/vpu_types.h"

namespace vemo::vcodec {

enum InterruptReason : u32 {
    INT_INIT_SEQ = 0x0040,
    INT_PIC_DONE = 0x0100,
    INT_SET_PARAM = 0x0200,
    INT_VLC = 0x0800,
    INT_INST_ERROR = 0x1000,
    INT_ENC_LOW_LATENCY = 0x2000,
    INT_BSBUF_FULL = 0x8000,
};

struct PendingInterrupt {
    u32 reason;    // the one to handle now; all of `allReasons` when none is known
    u32 instance;  // 0 to 31
    u32 allReasons;
    u32 emptyInstances;
    u32 vlcInstances;
    u32 doneInstances;
    u32 otherInstance;
};

// The most urgent pending interrupt. A spurious one is acknowledged here.
std::optional<PendingInterrupt> ReadPendingInterrupt();

// Takes the instance off the firmware's list for that reason; the firmware interrupts again while others are on it.
void ClearInstanceBit(const PendingInterrupt& pending);

void AcknowledgeInterrupt(u32 reason);

}  // namespace vemo::vcodec
