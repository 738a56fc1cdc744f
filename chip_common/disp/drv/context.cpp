#include "disp/drv/context.h"

#include <algorithm>

#include "base/math.h"
#include "disp/debug.h"
#include "disp/hal/names.h"
#include "disp/hal/query.h"

namespace vemo::disp {
namespace {

constinit Slot<DrvDispCtxContain> gstDispCtxContainTbl;

constinit std::array<Ctx*, kDeviceCount> pgstCurDispDevCtx{};
constinit std::array<Ctx*, kVideoLayerCount> pgstCurVidLayerCtx{};
constinit std::array<Ctx*, kInputPortCount> pgstCurInputPortCtx{};
constinit std::array<Ctx*, kDmaCount> pgstCurDmaCtx{};

// By ObjectType.
constexpr std::array<std::span<Ctx*>, 4> kCurrentHandles{pgstCurDispDevCtx, pgstCurVidLayerCtx, pgstCurInputPortCtx,
                                                         pgstCurDmaCtx};

std::span<Ctx*> CurrentHandles(ObjectType type) {
    return Raw(type) < kCurrentHandles.size() ? kCurrentHandles[Raw(type)] : std::span<Ctx*>{};
}

template <typename Record, size_t kCount>
using Slots = std::array<ObjectSlot<Record>, kCount>;

template <typename Record, size_t kCount>
bool MakeRecords(Slots<Record, kCount>& slots) {
    for (ObjectSlot<Record>& slot : slots) {
        slot.record = New<Record>();
        if (!slot.record) {
            return false;
        }
    }
    return true;
}

bool MakeAllRecords(DrvDispCtxContain& table) {
    if (!MakeRecords(table.devices)) {
        DISP_ERROR("%s %d, Alloc Device Contain Fail\n");
    } else if (!MakeRecords(table.layers)) {
        DISP_ERROR("%s %d, Alloc VidLayer Contain Fail\n");
    } else if (!MakeRecords(table.ports)) {
        DISP_ERROR("%s %d, Alloc InputPort Contain Fail\n");
    } else if (!MakeRecords(table.dmas)) {
        DISP_ERROR("%s %d, Alloc Dma Contain Fail\n");
    } else if (table.hardware = New<HardwareContain>(); !table.hardware) {
        DISP_ERROR("%s %d, Alloc Hw Contain Fail\n");
    }
    return static_cast<bool>(table.hardware);
}

template <typename Record, size_t kCount>
bool IsUnused(const Slots<Record, kCount>& slots) {
    return std::ranges::none_of(slots, [](const auto& slot) { return static_cast<bool>(slot.handle); });
}

// Takes the first free slot. `kind` names it in the message for a full table.
template <typename Record, size_t kCount>
Ctx* Occupy(Slots<Record, kCount>& slots, const AllocationRequest& request, const char* kind) {
    const auto slot = std::ranges::find_if(slots, [](const auto& each) { return !each.handle; });
    if (slot == slots.end()) {
        DISP_ERROR("%s %d, Alloc %s Contain Fail\n", kind);
        return nullptr;
    }
    slot->handle = New<Ctx>(Ctx{request.type, static_cast<u32>(slot - slots.begin()), gstDispCtxContainTbl.Get()});
    if (!slot->handle && request.type == ObjectType::Dma) {
        DISP_ERROR("%s %d, Alloc Dma Ctx Fail\n");
    } else if (!slot->handle) {
        DISP_ERROR("%s %d, Alloc Ctx Fail\n");
    } else {
        slot->record->id = request.id;
    }
    return slot->handle.Get();
}

template <typename Record>
void Vacate(ObjectSlot<Record>& slot) {
    *slot.record = {};
    slot.handle.Reset();
}

template <typename Record>
void Unlink(Record*& link, const Record& gone) {
    if (link == &gone) {
        link = nullptr;
    }
}

bool BindPort(const Ctx& portCtx, const Ctx& layerCtx) {
    InputPortContain& port = portCtx.Port();
    if (layerCtx.type != ObjectType::VideoLayer || port.id >= kPortIdsPerLayer) {
        DISP_ERROR("%s %d, Ctx Type is Err %s, \n", NameOf(layerCtx.type));
        return false;
    }
    VideoLayerContain& layer = layerCtx.Layer();
    layer.ports[port.id] = &port;
    port.layer = &layer;
    DISP_TRACE(kTraceContext, "%s %d, VideCtxId=%d, VideId=%d,(%p), InputPortCtxId:%d, InputPortId:%d,(%p)\n",
               layerCtx.index, layer.id, &layer, portCtx.index, port.id, &port);
    return true;
}

Ctx* AllocatePort(DrvDispCtxContain& table, const AllocationRequest& request) {
    Ctx* handle = Occupy(table.ports, request, "InputPort");
    if (handle != nullptr && !BindPort(*handle, *request.layer)) {
        Vacate(table.ports[handle->index]);
        DISP_ERROR("%s %d, Bind Fail\n");
        return nullptr;
    }
    return handle;
}

void FreeDevice(DrvDispCtxContain& table, u32 index) {
    const DeviceContain& device = *table.devices[index].record;
    for (const auto& other : table.devices) {
        Unlink(other.record->attachedSource, device);
    }
    for (const auto& layer : table.layers) {
        Unlink(layer.record->device, device);
    }
    for (const auto& dma : table.dmas) {
        Unlink(dma.record->source, device);
        Unlink(dma.record->destination, device);
    }
    Vacate(table.devices[index]);
}

void FreeLayer(DrvDispCtxContain& table, u32 index) {
    const VideoLayerContain& layer = *table.layers[index].record;
    if (layer.device != nullptr) {
        Unlink(layer.device->layers[layer.id], layer);
    }
    for (const auto& port : table.ports) {
        Unlink(port.record->layer, layer);
    }
    Vacate(table.layers[index]);
}

void FreePort(DrvDispCtxContain& table, u32 index) {
    const InputPortContain& port = *table.ports[index].record;
    if (port.layer != nullptr) {
        DISP_TRACE(kTraceContext, "%s %d, VideLayerId=%d, InputPortCtxId:%d, InputPortId:%d\n", port.layer->id, index,
                   port.id);
        Unlink(port.layer->ports[port.id], port);
    }
    Vacate(table.ports[index]);
}

}  // namespace

bool DrvDispCtxInit() {
    if (gstDispCtxContainTbl) {
        return true;
    }
    if (!MakeAllRecords(gstDispCtxContainTbl.Emplace())) {
        gstDispCtxContainTbl.Reset();
        return false;
    }
    return HalDispIfInit();
}

bool DrvDispCtxDeInit() {
    if (!gstDispCtxContainTbl) {
        DISP_ERROR("%s %d, Ctx not Init\n");
        return false;
    }
    gstDispCtxContainTbl.Reset();
    for (const std::span<Ctx*> handles : kCurrentHandles) {
        std::ranges::fill(handles, nullptr);
    }
    HalDispIfDeInit();
    return true;
}

bool DrvDispCtxIsInit() {
    return static_cast<bool>(gstDispCtxContainTbl);
}

bool DrvDispCtxIsAllFree() {
    const DrvDispCtxContain* table = gstDispCtxContainTbl.Get();
    return table == nullptr ||
           (IsUnused(table->devices) && IsUnused(table->layers) && IsUnused(table->ports) && IsUnused(table->dmas));
}

Ctx* DrvDispCtxAllocate(const AllocationRequest& request) {
    DrvDispCtxContain& table = *gstDispCtxContainTbl;
    switch (request.type) {
    case ObjectType::Device:
        return Occupy(table.devices, request, "Dev");
    case ObjectType::VideoLayer:
        return Occupy(table.layers, request, "VidLayer");
    case ObjectType::InputPort:
        return AllocatePort(table, request);
    case ObjectType::Dma:
        return Occupy(table.dmas, request, "Dma");
    }
    DISP_ERROR("%s %d, Alloc Type is Err %s\n", NameOf(request.type));
    return nullptr;
}

bool DrvDispCtxFree(Ctx* handle) {
    const auto [type, index, table, printer] = *handle;
    for (Ctx*& current : CurrentHandles(type)) {
        Unlink(current, *handle);
    }
    switch (type) {
    case ObjectType::Device:
        FreeDevice(*table, index);
        return true;
    case ObjectType::VideoLayer:
        FreeLayer(*table, index);
        return true;
    case ObjectType::InputPort:
        FreePort(*table, index);
        return true;
    case ObjectType::Dma:
        Vacate(table->dmas[index]);
        return true;
    }
    DISP_ERROR("%s %d, Alloc Type is Err %s\n", NameOf(type));
    return false;
}

bool DrvDispCtxSetCurCtx(Ctx* handle, u32 index) {
    const std::span<Ctx*> current = CurrentHandles(handle->type);
    if (index >= current.size()) {
        DISP_ERROR("%s %d, SetCurCtx Type is Err %s\n", NameOf(handle->type));
        return false;
    }
    current[index] = handle;
    return true;
}

bool DrvDispCtxGetCurCtx(ObjectType type, u32 index, Ctx*& handle) {
    const std::span<Ctx*> current = CurrentHandles(type);
    if (index >= current.size()) {
        handle = nullptr;
        DISP_ERROR("%s %d, GetCurCtx Fail, Type=%s, Idx=%d\n", NameOf(type), index);
        return false;
    }
    handle = current[index];
    return true;
}

Ctx* DeviceInSlot(u32 slot) {
    return gstDispCtxContainTbl ? gstDispCtxContainTbl->devices[slot].handle.Get() : nullptr;
}

}  // namespace vemo::disp
