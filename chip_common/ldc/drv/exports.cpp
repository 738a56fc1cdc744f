/*
 * Checks what callers pass in and hands the work to the device, instance and batch code, answering
 * with result codes. With a queue, the frame call empties the instance's command buffer and so
 * comes first; the block and output calls add to it, and the trigger sends it whole. Without a
 * queue the same calls go straight to the registers. The fence must be set between the frame call
 * and a queued trigger, which reads it.
 */
#include <vemo/ldc.h>

#include "base/file.h"
#include "base/math.h"
#include "ldc/drv/batch.h"
#include "ldc/drv/device.h"
#include "ldc/hal/log.h"

using namespace vemo;
using namespace vemo::ldc;

namespace {

constexpr u32 kCapacity = 230'400;

// By LdcDevConfigId, from kLdcConfigFramesIn on.
constexpr u32 Statistics::*kCounts[] = {
    &Statistics::framesIn,    &Statistics::framesDone,     &Statistics::blocksDone,
    &Statistics::blockErrors, &Statistics::interruptsDone, &Statistics::interruptErrors,
};

// Tells a live instance from one whose device is gone: the latter stays allocated without an
// owner, so it can still be looked at. A handle that went through VEMO_LDC_DestroyInstance is
// deleted and must not be passed again.
bool IsUsable(const LdcInstance* instance) {
    return instance != nullptr && instance->owner != nullptr;
}

// The caller has checked that `id` is at most kLdcConfigInterruptErrors, which keeps the index
// inside kCounts. An id two above kLdcConfigFramesIn picks entry 2, blocksDone. The counts need a
// current instance, while the interrupt number and the capacity do not.
std::optional<u32> ConfigValue(LdcDevice& device, u32 id) {
    if (id == kLdcConfigIrq) {
        return device.irq;
    }
    if (id == kLdcConfigCapacity) {
        return kCapacity;
    }
    const std::optional<Statistics> statistics = CurrentStatistics(device);
    return statistics ? std::optional((*statistics).*kCounts[id - kLdcConfigFramesIn]) : std::nullopt;
}

// The kernel keeps the last page of the address space for error numbers.
bool IsErrorPointer(const void* pointer) {
    constexpr uintptr_t kLargestErrorNumber = 4095;
    // The negation wraps, as the type is unsigned: with 64-bit pointers the limit is
    // 0xfffffffffffff001, so an error of -2, at 0xfffffffffffffffe, is caught. Null is not, and
    // needs its own test.
    return reinterpret_cast<uintptr_t>(pointer) >= -kLargestErrorNumber;
}

}  // namespace

s32 VEMO_LDC_CreateDevice(u32 id, LdcDevice** device) {
    if (device == nullptr) {
        LDC_ERROR("NULL Pointer");
        return kLdcFailed;
    }
    *device = CreateDevice(id);
    // The caller's pointer is written on failure too, as null, whereas VEMO_LDC_CreateInstance
    // leaves it untouched when it fails.
    return *device != nullptr ? kLdcOk : kLdcFailed;
}

s32 VEMO_LDC_DestroyDevice(LdcDevice* device) {
    if (device == nullptr) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    // Instances of this device that were not destroyed stay allocated, and calls with their
    // handles get kLdcBadArgument from now on.
    DestroyDevice(*device);
    return kLdcOk;
}

s32 VEMO_LDC_GetDevConfig(LdcDevice* device, u32 id, LdcDevConfigParam* parameter) {
    if (device == nullptr || parameter == nullptr) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    if (id > kLdcConfigInterruptErrors) {
        return kLdcBadArgument;
    }
    // Size and version are checked before the value is stored, so nothing is written into a
    // structure of another layout.
    if (constexpr u32 kSize = sizeof *parameter; parameter->header.size != kSize) {
        LDC_ERROR("The header has a wrong size %i should be %i", parameter->header.size, kSize);
        return kLdcFailed;
    }
    if (parameter->header.version != kLdcDevConfigVersion) {
        LDC_ERROR("The version does not match");
        return kLdcFailed;
    }
    const std::optional<u32> value = ConfigValue(*device, id);
    if (!value) {
        return kLdcBadArgument;
    }
    parameter->value = *value;
    return kLdcOk;
}

s32 VEMO_LDC_CreateInstance(LdcDevice* device, LdcInstance** instance) {
    if (device == nullptr) {
        LDC_ERROR("Dev Not Init");
        return kLdcBadArgument;
    }
    if (instance == nullptr) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    Owned<LdcInstance> created = New<LdcInstance>();
    if (!created) {
        LDC_ERROR("NULL Pointer");
        return kLdcNoMemory;
    }
    LdcInstance* registered = DRV_LDC_DevRegister(*device, std::move(created));
    // A device has two slots, so a third instance is refused until one of the others is destroyed.
    if (registered == nullptr) {
        return kLdcFailed;
    }
    *instance = registered;
    return kLdcOk;
}

s32 VEMO_LDC_DestroyInstance(LdcInstance* instance) {
    if (!IsUsable(instance)) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    DRV_LDC_DevUnRegister(*instance);
    return kLdcOk;
}

s32 VEMO_LDC_SetFrmAttr(LdcInstance* instance, const LdcFrmAttr* frame, CmdqInterface* queue) {
    if (!IsUsable(instance) || frame == nullptr) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    const bool queued = queue != nullptr;
    // The frame's start goes into the queue at once, whereas the attributes wait in the instance's
    // buffer for the trigger. If the queue refuses the start, the attributes are not touched.
    const bool started = !queued || QueueFrameStart(*queue, frame->frameId);
    const LdcResult result = started ? DRV_LDC_InstSetFrmAttr(*instance, *frame, queued) : kLdcFailed;
    if (result != kLdcOk) {
        LDC_ERROR("Set Frm Attr Fail");
    }
    return result;
}

s32 VEMO_LDC_SetBlkAttr(LdcInstance* instance, const LdcBlkAttr* block, CmdqInterface* queue) {
    if (!IsUsable(instance) || block == nullptr) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    // The queue only decides between collecting and writing here; nothing is sent to it before the
    // trigger.
    const LdcResult result = DRV_LDC_InstSetBlkAttr(*instance, *block, queue != nullptr);
    if (result != kLdcOk) {
        LDC_ERROR("Set Blk Attr Fail");
    }
    return result;
}

s32 VEMO_LDC_SetWDmaAttr(LdcInstance* instance, const LdcWDmaAttr* output, CmdqInterface* queue) {
    if (!IsUsable(instance) || output == nullptr) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    const LdcResult result = DRV_LDC_InstSetWdmaAttr(*instance, *output, queue != nullptr);
    if (result != kLdcOk) {
        LDC_ERROR("Set Wdma Attr Fail");
    }
    return result;
}

s32 VEMO_LDC_SetBlkFence(LdcInstance* instance, u32 fence) {
    if (!IsUsable(instance)) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    // Depends on the block counts of the latest counted view. In a first frame with two views of
    // 10 blocks, fence 3 stays 3 during the first view (10 - 10 + 3) and becomes 13 during the
    // second (20 - 10 + 3).
    instance->statistics.SetFence(fence);
    return kLdcOk;
}

s32 VEMO_LDC_Trigger(LdcInstance* instance, CmdqInterface* queue) {
    if (!IsUsable(instance)) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    bool triggered = DRV_LDC_InstExecDeWarp(*instance, queue != nullptr);
    if (triggered) {
        // SendBatch reads the command buffer without the instance's mutex and may sleep. The busy
        // state keeps the setters away from the buffer meanwhile.
        triggered = queue == nullptr || SendBatch(*instance, *queue);
        // Only marks the instance idle, without waiting for the engine. It must follow a refused
        // batch as well, or the instance would stay busy and turn down each later trigger.
        DRV_LDC_InstWaitDone(*instance);
    }
    if (!triggered) {
        LDC_ERROR("Trigger Fail");
        return kLdcFailed;
    }
    return kLdcOk;
}

s32 VEMO_LDC_ReTrigger(LdcInstance* instance) {
    if (!IsUsable(instance)) {
        LDC_ERROR("NULL Pointer");
        return kLdcBadArgument;
    }
    const u16 frame = HAL_LDC_GetFrameFence();
    const BlockFences fences = HAL_LDC_GetBlockFence();
    LDC_ERROR("Frm [%d] Blk Fence [%d][%d]", frame, fences.started, fences.next);
    // Counted whether or not a restart follows. The test keeps the index inside the table.
    if (fences.started < m_u32LdcReTrigCnt.size()) {
        ++m_u32LdcReTrigCnt[fences.started];
    }
    // The engine is restarted only if both fences agree: 7 and 7 start it again, while 7 and 8
    // just add to the count of block 7 and succeed.
    if (fences.started == fences.next && !DRV_LDC_InstReExecDeWarp(*instance)) {
        LDC_ERROR("ReTrigger Fail");
        return kLdcFailed;
    }
    return kLdcOk;
}

s32 VEMO_LDC_IsrProc(LdcDevice* device) {
    // Without a device there is nothing to handle, which counts as success.
    return device != nullptr ? DRV_LDC_DevIsrFunc(*device) : kLdcOk;
}

// Gives what is left from the current position, not the whole size: 1000 bytes at position 200
// give 800.
u32 DRV_LDC_GetFileSize(void* file) {
    if (file == nullptr || IsErrorPointer(file)) {
        return 0;
    }
    CamFsFile* open = static_cast<CamFsFile*>(file);
    // A seek by 0 from the current position reports the position without moving it.
    const s64 position = CamFsSeek(open, 0, CAM_FS_SEEK_CUR);
    // A position beyond the end gives a negative difference, which saturates to 0; more than a u32
    // holds gives its largest value.
    return position >= 0 ? Saturate<u32>(FileSize(open) - position) : 0;
}
