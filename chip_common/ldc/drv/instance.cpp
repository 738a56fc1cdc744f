/*
 * Runs the register operations of an instance under its mutex, and only while it is idle.
 * WhileIdle is their common path: it passes on the instance's command buffer for queued work, or
 * null for direct writes. A trigger makes the instance busy within such an operation, and
 * DRV_LDC_InstWaitDone, which skips the idle test, ends that state.
 */
#include "ldc/drv/instance.h"

#include "ldc/drv/module.h"

namespace vemo::ldc {
namespace {

// Answers whether the operation ran.
template <typename Operation>
bool WhileIdle(LdcInstance& instance, bool queued, Operation operation) {
    // Covers both the test and the operation, so that no trigger can slip in between them.
    const Guard guard(instance.mutex);
    if (instance.state == LdcInstance::State::Busy) {
        return false;
    }
    operation(queued ? &instance.commands : nullptr);
    return true;
}

}  // namespace

LdcResult DRV_LDC_InstSetFrmAttr(LdcInstance& instance, const LdcFrmAttr& frame, bool queued) {
    // Stays kLdcOk if the instance is busy, as the operation is then skipped.
    LdcResult result = kLdcOk;
    WhileIdle(instance, queued, [&](CommandBuffer* buffer) {
        if (buffer != nullptr) {
            // Sending leaves the buffer as it was, so the last frame's writes are dropped here,
            // before this frame's are added.
            buffer->Clear();
        }
        instance.inputFormat = frame.format;
        instance.fbMode = frame.fbMode;
        result = HAL_LDC_SetFrameAttr(frame, buffer);
        // A refused frame must not count, as the first frame's blocks set the total by which later
        // frames are judged complete.
        if (result == kLdcOk && frame.counted != 0) {
            instance.statistics.BeginView(frame.frameId, frame.viewBlocks);
        }
    });
    return result;
}

LdcResult DRV_LDC_InstSetBlkAttr(LdcInstance& instance, const LdcBlkAttr& block, bool queued) {
    LdcResult result = kLdcOk;
    WhileIdle(instance, queued, [&](CommandBuffer* buffer) {
        // Read again for each block, so a changed parameter takes effect from the next one.
        instance.maskEnable = DRV_LDC_GetMaskTblEn();
        result = HAL_LDC_SetBlockAttrEx(block, instance.maskEnable, buffer);
    });
    return result;
}

LdcResult DRV_LDC_InstSetWdmaAttr(LdcInstance& instance, const LdcWDmaAttr& output, bool queued) {
    LdcResult result = kLdcOk;
    WhileIdle(instance, queued, [&](CommandBuffer* buffer) {
        instance.outputFormat = OutputFormatOf(output);
        instance.mirror = output.mirror;
        instance.flip = output.flip;
        result = HAL_LDC_SetWdmaAttr(output, buffer);
    });
    return result;
}

void DRV_LDC_InstSetWdmaMiuPrioAttr(LdcInstance& instance, const MiuPriority& priority, bool queued) {
    WhileIdle(instance, queued, [&](CommandBuffer* buffer) { HAL_LDC_SetWdmaMiuPriorityAttr(priority, buffer); });
}

void DRV_LDC_InstSetWdmaCscAttr(LdcInstance& instance, const ColourConversion& conversion, bool queued) {
    WhileIdle(instance, queued, [&](CommandBuffer* buffer) { HAL_LDC_SetWdmaCscAttr(conversion, buffer); });
}

bool DRV_LDC_InstExecDeWarp(LdcInstance& instance, bool queued) {
    return WhileIdle(instance, queued, [&](CommandBuffer* buffer) {
        instance.state = LdcInstance::State::Busy;
        // A queued start runs later, so the current instance is not changed now; SendBatch gives
        // the index to the queue instead. For a direct start it must be set before the engine
        // runs, as the interrupt looks the instance up.
        if (buffer == nullptr) {
            SetCurrentInstance(instance.index);
        }
        HAL_LDC_TrigDeWrap(buffer);
    });
}

void DRV_LDC_InstWaitDone(LdcInstance& instance) {
    const Guard guard(instance.mutex);
    instance.state = LdcInstance::State::Idle;
}

bool DRV_LDC_InstReExecDeWarp(LdcInstance& instance) {
    // Goes straight to the registers and leaves the state idle, so no DRV_LDC_InstWaitDone has to
    // follow.
    return WhileIdle(instance, false, [](CommandBuffer*) { HAL_LDC_ReTrigDeWrap(); });
}

}  // namespace vemo::ldc
