#include "cmdq/drv/pool.h"

#include <limits>

#include "base/math.h"
#include "base/memory.h"
#include "cmdq/drv/engine.h"
#include "cmdq/drv/proc.h"
#include "cmdq/hal/trace.h"

namespace vemo::cmdq {
namespace {

constexpr u32 kNoOwner = kCmdqEngineCount;

// A piece of the block: an engine's ring, or free. A free one may have size 0.
struct CmdqBufferArea {
    CommandMemory memory;
    u32 owner = kNoOwner;
    CmdqBufferArea* next = nullptr;

    bool InUse() const { return owner != kNoOwner; }
    BusAddr End() const { return memory.bus + memory.size; }
};

// The areas in the order in which they were made, which is not that of their addresses.
class AreaList : Pinned {
public:
    AreaList() : _cache(CamOsMemCacheCreate("cmdq_pool", sizeof(CmdqBufferArea))) {}
    ~AreaList() {
        while (_first != nullptr) {
            Remove(*_first);
        }
    }

    u32 Count() const { return _count; }
    CmdqBufferArea* First() const { return _first; }

    template <typename Predicate>
    CmdqBufferArea* Find(Predicate matches) const {
        CmdqBufferArea* area = _first;
        while (area != nullptr && !matches(*area)) {
            area = area->next;
        }
        return area;
    }

    // False when there is no memory for the record.
    bool AppendFree(CommandMemory memory) {
        void* record = _cache ? CamOsMemCacheAlloc(_cache.Get()) : nullptr;
        if (record == nullptr) {
            return false;
        }
        LinkTo(nullptr) = new (record) CmdqBufferArea{.memory = memory};
        ++_count;
        return true;
    }

    void Remove(CmdqBufferArea& area) {
        LinkTo(&area) = area.next;
        CamOsMemCacheFree(_cache.Get(), &area);
        --_count;
    }

private:
    CmdqBufferArea*& LinkTo(const CmdqBufferArea* area) {
        CmdqBufferArea** link = &_first;
        while (*link != area) {
            link = &(*link)->next;
        }
        return *link;
    }

    Handle<CamOsMemCache, CamOsMemCacheDestroy> _cache;
    CmdqBufferArea* _first = nullptr;
    u32 _count = 0;
};

struct PoolHead {
    CommandMemory block;
    u32 interruptAttribute = 0;
    // Nests inside the service mutex.
    Mutex lock;
    // Empty while the pool is torn down.
    Slot<AreaList> areas;
};

constinit PoolHead gCmdBufferHead;

AreaList& Areas() {
    return *gCmdBufferHead.areas;
}

constexpr u32 _VEMO_CMDQ_GetCmdq_IntAtr() {
    return KdrvCmdq_GetIntAtr();
}

// The engines count in lines, so every ring is whole lines too. 0 when the size does not fit 32 bits.
u32 RingSizeOf(CmdqRingRequest request) {
    const u64 aligned = u64{DivRoundUp(request.size, request.alignment)} * request.alignment;
    if (aligned > AlignDown(std::numeric_limits<u32>::max(), kLineBytes)) {
        return 0;
    }
    return AlignUp(static_cast<u32>(aligned), kLineBytes);
}

// Of equally small ones, the first.
CmdqBufferArea* SmallestFreeArea(u32 size) {
    CmdqBufferArea* best = nullptr;
    for (CmdqBufferArea* area = Areas().First(); area != nullptr; area = area->next) {
        const bool fits = !area->InUse() && area->memory.size >= size;
        if (fits && (best == nullptr || area->memory.size < best->memory.size)) {
            best = area;
        }
    }
    return best;
}

// Gives the front of the area to the engine. The rest becomes a free area, even when nothing is left.
bool _VEMO_CMDQ_SplitBufferArea(CmdqBufferArea* area, u32 size, u32 engine) {
    if (area == nullptr || engine >= kCmdqEngineCount) {
        CamOsPrintf("%s param error (0x%x-%d)!!\n", __func__, AddressBits(area), engine);
        return false;
    }
    if (area->memory.size < size) {
        CamOsPrintf("%s remind buffer(%d) <= alloc sz (%d)!!\n", __func__, area->memory.size, size);
        return false;
    }
    if (!Areas().AppendFree(area->memory.After(size))) {
        CamOsPrintf("%s No kmem_cache (%d)!!\n", __func__, engine);
        return false;
    }
    area->memory.size = size;
    area->owner = engine;
    return true;
}

CmdqBufferArea* _VEMO_CMDQ_GetBestCmdqBuffer(u32 engine, u32 size) {
    const Guard guard(gCmdBufferHead.lock);
    CmdqBufferArea* area = SmallestFreeArea(size);
    if (area != nullptr && !_VEMO_CMDQ_SplitBufferArea(area, size, engine)) {
        CamOsPrintf("VEMO_CMDQ_SplitBufferArea fail\n");
        area = nullptr;
    }
    if (area == nullptr) {
        CamOsPrintf("%s CMDQ Buffer not found(%d-%d)!!\n", __func__, engine, size);
        return nullptr;
    }

    const CommandMemory& ring = area->memory;
    std::memset(ring.virt + ring.size - kLineBytes, 0, kLineBytes);
    CMDQ_TRACE(kTraceCommands, "[CMDQ]Get best memory(0x%x-0x%x-0x%x-0x%x-0x%x)\n", Raw(ring.bus),
               AddressBits(ring.virt), ring.size, area->owner, area->InUse());
    return area;
}

CmdqBufferArea* _VEMO_CMDQ_GetBufferAreaByIpId(u32 engine) {
    const auto isRing = [engine](const CmdqBufferArea& area) { return area.owner == engine; };
    CmdqBufferArea* ring = PoolExists() ? Areas().Find(isRing) : nullptr;
    VEMO_LOG_IF(ring == nullptr, "%s CMDQ Buffer not found By ID(%d)!!\n", __func__, engine);
    return ring;
}

void Absorb(CmdqBufferArea& lower, CmdqBufferArea& upper) {
    lower.memory.size += upper.memory.size;
    Areas().Remove(upper);
}

void FreeAndMerge(CmdqBufferArea& ring) {
    CmdqBufferArea* below =
        Areas().Find([&ring](const CmdqBufferArea& area) { return !area.InUse() && area.End() == ring.memory.bus; });
    CmdqBufferArea* above =
        Areas().Find([&ring](const CmdqBufferArea& area) { return !area.InUse() && area.memory.bus == ring.End(); });

    ring.owner = kNoOwner;
    if (above != nullptr) {
        Absorb(ring, *above);
    }
    if (below != nullptr) {
        Absorb(*below, ring);
    }
}

bool ReleaseRingOf(u32 engine) {
    const Guard guard(gCmdBufferHead.lock);
    CmdqBufferArea* ring = _VEMO_CMDQ_GetBufferAreaByIpId(engine);
    if (ring != nullptr) {
        FreeAndMerge(*ring);
    }
    return ring != nullptr;
}

u32 CountAreas() {
    const Guard guard(gCmdBufferHead.lock);
    return PoolExists() ? Areas().Count() : 0;
}

}  // namespace

bool BuildPool(CommandMemory block) {
    gCmdBufferHead.block = block;
    gCmdBufferHead.interruptAttribute = _VEMO_CMDQ_GetCmdq_IntAtr();
    if (!gCmdBufferHead.areas.Emplace().AppendFree(block)) {
        CamOsPrintf("%s No kmem_cache!!\n", __func__);
        gCmdBufferHead.areas.Reset();
        return false;
    }
    CMDQ_TRACE(kTraceCommands, "[CMDQ]init buffer cmdq(0x%x-0x%x-0x%x)\n", Raw(block.bus), AddressBits(block.virt),
               block.size);
    return true;
}

bool PoolExists() {
    return static_cast<bool>(gCmdBufferHead.areas);
}

CommandMemory PoolMemory() {
    return gCmdBufferHead.block;
}

s32 _VEMO_CMDQ_CmdqServiceAllocBuf(CmdqPrivData& context, CmdqRingRequest& request) {
    if (request.alignment == 0) {
        request.alignment = kLineBytes;
    }
    const u32 size = RingSizeOf(request);
    if (size == 0) {
        CamOsPrintf("[CMDQ]%d Allocate buffer zero \n", context.engine);
        return kFailed;
    }
    const CmdqBufferArea* area = _VEMO_CMDQ_GetBestCmdqBuffer(context.engine, size);
    if (area == nullptr) {
        CamOsPrintf("[CMDQ]%d can't get best buffer\n", context.engine);
        return kFailed;
    }
    context.memory = area->memory;
    return kOk;
}

bool _VEMO_CMDQ_ReleaseBufferArea(const CmdqPrivData& context) {
    if (!ReleaseRingOf(context.engine)) {
        CamOsPrintf("%s err!!!(%d)!!\n", __func__, context.engine);
        return false;
    }
    _VEMO_CMDQ_CheckToReleaseAllBuffer();
    return true;
}

void _VEMO_CMDQ_CheckToReleaseAllBuffer() {
    if (CountAreas() != 1) {
        return;
    }
    gCmdBufferHead.areas.Reset();
    CmdqProcDeInit();
    CamOsPrintf("ReleaseAllBuffer count =%d\n", CountAreas());
}

void _VEMO_CMDQ_PrintBufferCnt() {
    const CmdqBufferArea* first = PoolExists() ? Areas().First() : nullptr;
    for (const CmdqBufferArea* area = first; area != nullptr; area = area->next) {
        CamOsPrintf("alloc buff ctx (0x%x-0x%x-0x%x-0x%x-0x%x-0x%x)\n", AddressBits(area), area->InUse(), area->owner,
                    Raw(area->memory.bus), AddressBits(area->memory.virt), area->memory.size);
    }
    CamOsPrintf("buffer count =%d\n", CountAreas());
}

}  // namespace vemo::cmdq
