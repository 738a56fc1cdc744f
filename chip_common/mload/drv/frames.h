// One user's table buffers: a current one that is being filled, and those of the frames in flight.
#pragma once

#include <vemo/mload.h>

#include <array>
#include <span>

#include "base/sync.h"
#include "mload/drv/memory.h"
#include "mload/hal/engine.h"

namespace vemo::mload {

// A frame that is done keeps its buffer for the next one.
struct Frame {
    explicit Frame(u32 userId) : buffer(userId), config{.tables = buffer.Tables(), .bus = buffer.Bus()} {}

    TableBuffer buffer;
    IspMloadCfg config;
    bool inUse = false;
};

enum ErrorFlag : u32 {
    kOutOfMemory = 0x1,
    kAllFramesInUse = 0x2,
    kFreedAllWhileBusy = 0x4,
    kFreedCurrentWhileBusy = 0x8,
};

}  // namespace vemo::mload

struct IspMloadHandle {
    explicit IspMloadHandle(u32 user) : userId(user) {}

    const u32 userId;
    vemo::Mutex lock;  // over all that follows
    std::array<vemo::Owned<vemo::mload::Frame>, kMloadFrames> frames;
    vemo::mload::Frame* current = nullptr;
    IspCmdqIF* cmdq = nullptr;
    s32 working = 0;    // the slot of `current`
    s32 available = 0;  // allocated and not in use
    s32 allocated = 0;
    s32 iDbgMaxAllocated = 0;
    bool busy = false;
    u32 iDbgErrorFlag = 0;
};

// These take the handle's lock, and fail with -1 or null for a null handle. Those that set tables make a frame first
// if there is no current one.
namespace vemo::mload {

s32 DrvIsp_MLoadNextFrame(IspMloadHandle* handle);
s32 DrvIsp_MLoadFreeFrame(IspMloadHandle* handle, s32 index);
IspCmdqIF* DrvIsp_MLoadChangeCmdQ(IspMloadHandle* handle, IspCmdqIF* cmdq);

s32 DrvIsp_MLoadTableShadSet(IspMloadHandle* handle, IspMloadArea& image, u32 flags);
s32 DrvIsp_MLoadTableSet(IspMloadHandle* handle, u32 sramId, const void* table);
void* DrvIsp_MLoadTableGet(IspMloadHandle* handle, u32 sramId);
s32 DrvIsp_MLoadApply(IspMloadHandle* handle);

s32 DrvScl_MLoadTableShadSet(IspMloadHandle* handle, IspMloadArea& image, u32 flags);
s32 DrvScl_MLoadApply(IspMloadHandle* handle);

// The index of the last entry of a table of the current frame.
s32 DrvMloadGetIdTableAmount(IspMloadHandle* handle, u32 sramId);
s32 DrvIsp_MLoadRead(u32 entryBytes, u32 sramId, u32 index, Entry& entry);
// Reads a whole SRAM back into `words`, laid out like its table.
s32 DrvIsp_MLoadDump(IspMloadHandle* handle, u32 sramId, std::span<u16> words);

}  // namespace vemo::mload
