/*
 * Keeps a handle's pool of frames and carries out table and load calls on the current one. A frame
 * is taken, filled and applied, and returns to the pool when its index is freed; its buffer then
 * serves a later frame, so memory is allocated only when no frame is idle. The entry points check
 * the handle and take its lock, while the internal helpers that get a handle by reference expect
 * it to be held.
 */
#include "mload/drv/frames.h"

#include <algorithm>

#include "base/log.h"

namespace vemo::mload {
namespace {

// Needs `available` above 0: the count matches the slots that hold an idle frame, so the search
// finds one. The caller marks it as in use.
s32 ReuseFrame(IspMloadHandle& handle) {
    const auto isFree = [](const Owned<Frame>& frame) { return frame && !frame->inUse; };
    --handle.available;
    return std::ranges::find_if(handle.frames, isFree) - handle.frames.begin();
}

s32 AllocateFrame(IspMloadHandle& handle) {
    const auto slot = std::ranges::find_if(handle.frames, [](const Owned<Frame>& frame) { return !frame; });
    if (slot == handle.frames.end()) {
        return -1;
    }
    // The slot is filled only by a frame with a buffer. One without is destroyed on return, which
    // leaves the slot empty and the counts as they were.
    Owned<Frame> frame = New<Frame>(handle.userId);
    if (!frame || frame->buffer.Tables() == nullptr) {
        return -1;
    }
    *slot = std::move(frame);
    handle.iDbgMaxAllocated = std::max(handle.iDbgMaxAllocated, ++handle.allocated);
    return slot - handle.frames.begin();
}

// Returns the slot, which is the index to free later. The frame that was current before stays in
// use until its own index is freed; on failure it also stays current.
s32 _DrvIsp_MLoadNewCfg(IspMloadHandle& handle) {
    const s32 slot = handle.available != 0 ? ReuseFrame(handle) : AllocateFrame(handle);
    if (slot < 0) {
        // With no idle frame, a full pool means that every frame is in use; with room left in the
        // pool, the allocation failed.
        handle.iDbgErrorFlag |= handle.allocated >= kMloadFrames ? kAllFramesInUse : kOutOfMemory;
        CamOsPrintf("\n[Mload]~~~$$$ _DrvIsp_MLoadNewCfg MLOAD_FAIL");
        CamOsPrintf("\n[Mload]Working=%d", handle.working);
        CamOsPrintf("\n[Mload]~~~Max=%d, Used=%d, Available=%d\n", kMloadFrames, handle.allocated, handle.available);
        return -1;
    }
    handle.working = slot;
    handle.current = handle.frames[slot].Get();
    handle.current->inUse = true;
    ISP_MLoadRefreshCfgContent(handle.current->config);
    return slot;
}

void FreeAllFrames(IspMloadHandle& handle) {
    if (handle.busy) {
        handle.iDbgErrorFlag |= kFreedAllWhileBusy;
        CamOsPrintf("\n~$[Mload]Warning Free All but working\n");
    }
    // Frames in use go as well, so pointers that DrvIsp_MLoadTableGet gave out are dead after
    // this.
    for (Owned<Frame>& frame : handle.frames) {
        frame.Reset();
    }
    handle.available = 0;
    handle.allocated = 0;
    handle.current = nullptr;
    // _DrvIsp_MLoadFreeCfg handles this value before it compares an index with `working`, so no
    // later free can match it.
    handle.working = kMloadAllFrames;
}

s32 _DrvIsp_MLoadFreeCfg(IspMloadHandle& handle, s32 index) {
    if (index == kMloadAllFrames) {
        FreeAllFrames(handle);
        return 0;
    }
    // A frame freed twice is turned away here. It would be counted twice in `available`, and
    // ReuseFrame could then look for an idle frame that does not exist.
    if (index < 0 || index >= kMloadFrames || !handle.frames[index] || !handle.frames[index]->inUse) {
        return -1;
    }
    if (index == handle.working) {
        if (handle.busy) {
            handle.iDbgErrorFlag |= kFreedCurrentWhileBusy;
            CamOsPrintf("\n~$[Mload]Warning Free %d is working\n", index);
        }
        handle.current = nullptr;
    }
    handle.frames[index]->inUse = false;
    ++handle.available;
    return 0;
}

enum class IfNoFrame { Fail, MakeOne };

// Holds the lock for the whole of `work`, so the frame cannot be freed or replaced meanwhile. With
// Fail the condition ends before a frame is made; with MakeOne it gives -1 only if none could be
// made.
template <typename Work>
s32 WithCurrentFrame(IspMloadHandle* handle, IfNoFrame ifNone, Work work) {
    if (handle == nullptr) {
        return -1;
    }
    const Guard guard(handle->lock);
    if (handle->current == nullptr && (ifNone == IfNoFrame::Fail || _DrvIsp_MLoadNewCfg(*handle) < 0)) {
        return -1;
    }
    handle->busy = true;
    const s32 result = work(*handle->current);
    handle->busy = false;
    return result;
}

}  // namespace

s32 DrvIsp_MLoadNextFrame(IspMloadHandle* handle) {
    if (handle == nullptr) {
        return -1;
    }
    const Guard guard(handle->lock);
    return _DrvIsp_MLoadNewCfg(*handle);
}

s32 DrvIsp_MLoadFreeFrame(IspMloadHandle* handle, s32 index) {
    if (handle == nullptr) {
        return -1;
    }
    const Guard guard(handle->lock);
    return _DrvIsp_MLoadFreeCfg(*handle, index);
}

IspCmdqIF* DrvIsp_MLoadChangeCmdQ(IspMloadHandle* handle, IspCmdqIF* cmdq) {
    if (handle == nullptr) {
        return nullptr;
    }
    const Guard guard(handle->lock);
    return std::exchange(handle->cmdq, cmdq);
}

s32 DrvIsp_MLoadTableShadSet(IspMloadHandle* handle, IspMloadArea& image, u32 flags) {
    return WithCurrentFrame(handle, IfNoFrame::MakeOne,
                            [&](Frame& frame) { return ISP_MLoadTableShadSet(frame.config, image, flags); });
}

s32 DrvIsp_MLoadTableSet(IspMloadHandle* handle, u32 sramId, const void* table) {
    return WithCurrentFrame(handle, IfNoFrame::MakeOne,
                            [&](Frame& frame) { return ISP_MLoadTableSet(sramId, table, frame.config); });
}

void* DrvIsp_MLoadTableGet(IspMloadHandle* handle, u32 sramId) {
    if (handle == nullptr) {
        return nullptr;
    }
    const Guard guard(handle->lock);
    // The pointer leads into the frame's buffer and outlives the lock, so it is good only until
    // that frame is freed. Unlike the setters, this makes no frame.
    return handle->current != nullptr ? ISP_MLoadTableGet(sramId, handle->current->config.tables) : nullptr;
}

s32 DrvIsp_MLoadApply(IspMloadHandle* handle) {
    return WithCurrentFrame(handle, IfNoFrame::Fail, [&](Frame& frame) {
        // The CPU's writes must reach memory before the engine is told to fetch them.
        frame.buffer.Flush();
        return ISP_MLoadApply(handle->cmdq, frame.config);
    });
}

s32 DrvScl_MLoadTableShadSet(IspMloadHandle* handle, IspMloadArea& image, u32 flags) {
    return WithCurrentFrame(handle, IfNoFrame::MakeOne,
                            [&](Frame& frame) { return SCL_MLoadTableShadSet(frame.config, image, flags); });
}

s32 DrvScl_MLoadApply(IspMloadHandle* handle) {
    return WithCurrentFrame(handle, IfNoFrame::Fail,
                            [&](Frame& frame) { return SCL_MLoadApply(handle->cmdq, frame.config); });
}

s32 DrvMloadGetIdTableAmount(IspMloadHandle* handle, u32 sramId) {
    // A table of 64 entries gives 63.
    return DrvIsp_MLoadTableGet(handle, sramId) != nullptr ? static_cast<s32>(TableOf(sramId).Entries()) - 1 : -1;
}

s32 DrvIsp_MLoadRead(u32 entryBytes, u32 sramId, u32 index, Entry& entry) {
    return MLoadRead(entryBytes, sramId, index, entry);
}

s32 DrvIsp_MLoadDump(IspMloadHandle* handle, u32 sramId, std::span<u16> words) {
    const Table table = TableOf(sramId);
    if (DrvIsp_MLoadTableGet(handle, sramId) == nullptr || words.size_bytes() < table.size) {
        return -1;
    }
    auto next = words.begin();
    for (u32 index = 0; index < table.Entries(); ++index) {
        Entry entry{};
        DrvIsp_MLoadRead(table.entryBytes, sramId, index, entry);
        // Words beyond those that Entry holds are written as 0, so the next entry still starts at
        // its place in the table.
        for (u32 word = 0; word < table.entryBytes / sizeof(u16); ++word) {
            *next++ = word < entry.size() ? entry[word] : 0;
        }
    }
    return 0;
}

}  // namespace vemo::mload
