// An instance, and its register operations. Those with `queued` append to its command buffer instead of writing.
#pragma once

#include "base/memory.h"
#include "base/sync.h"
#include "ldc/drv/statistics.h"
#include "ldc/hal/engine.h"

struct LdcInstance {
    // Busy from the start of a trigger to its end; register operations are skipped meanwhile.
    enum class State : u32 { Idle, Busy };
    static constexpr u32 kNoIndex = ~0u;

    vemo::Mutex mutex;
    // Null once the device is gone.
    LdcDevice* owner = nullptr;
    u32 index = kNoIndex;
    State state = State::Idle;

    // What was set last, for the debug files.
    u32 inputFormat = 0;
    u32 fbMode = 0;
    u32 maskEnable = 0;
    u32 outputFormat = 0;
    u32 mirror = 0;
    u32 flip = 0;

    vemo::ldc::CommandBuffer commands;
    vemo::ldc::Statistics statistics;
    LdcInstance* nextOrphan = nullptr;
};

namespace vemo::ldc {

// The instance must have an owner.
LdcResult DRV_LDC_InstSetFrmAttr(LdcInstance& instance, const LdcFrmAttr& frame, bool queued);
LdcResult DRV_LDC_InstSetBlkAttr(LdcInstance& instance, const LdcBlkAttr& block, bool queued);
LdcResult DRV_LDC_InstSetWdmaAttr(LdcInstance& instance, const LdcWDmaAttr& output, bool queued);
void DRV_LDC_InstSetWdmaMiuPrioAttr(LdcInstance& instance, const MiuPriority& priority, bool queued);
void DRV_LDC_InstSetWdmaCscAttr(LdcInstance& instance, const ColourConversion& conversion, bool queued);

// Leaves the instance busy until DRV_LDC_InstWaitDone. False when it was busy already.
bool DRV_LDC_InstExecDeWarp(LdcInstance& instance, bool queued);
void DRV_LDC_InstWaitDone(LdcInstance& instance);
// False while the instance is busy.
bool DRV_LDC_InstReExecDeWarp(LdcInstance& instance);

}  // namespace vemo::ldc
