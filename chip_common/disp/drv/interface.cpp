// Running queries, and the lives of the objects.
#include "disp/drv/interface.h"

#include "base/sync.h"
#include "disp/debug.h"
#include "disp/drv/context.h"
#include "disp/drv/irq.h"
#include "disp/hal/names.h"

namespace vemo::disp {
namespace {

// Anybody may read the counters at any time, so a device must not go away under the reader.
constinit Mutex gDeviceDestruction;

bool Execute(const Ctx* ctx, Query& query, Caller caller = {}) {
    if (!HalDispIfQuery(ctx, &query)) {
        VEMO_ERROR_AS(caller, "%s %d, Query Fail\n");
        return false;
    }
    return HalDispIfApply(*ctx, query, caller.function, caller.line);
}

void DropTableIfUnused() {
    if (DrvDispCtxIsInit() && DrvDispCtxIsAllFree()) {
        DrvDispCtxDeInit();
    }
}

bool Release(Ctx* handle) {
    const bool freed = DrvDispCtxFree(handle);
    DropTableIfUnused();
    return freed;
}

Ctx* Allocate(const AllocationRequest& request, Caller caller = {}) {
    Ctx* handle = DrvDispCtxInit() ? DrvDispCtxAllocate(request) : nullptr;
    if (handle == nullptr) {
        VEMO_ERROR_AS(caller, "%s %d, CreateInstance Fail\n");
        DropTableIfUnused();
    }
    return handle;
}

Ctx* Create(const AllocationRequest& request, QueryId initialisation, Caller caller = {}) {
    Ctx* handle = Allocate(request, caller);
    if (handle != nullptr && !_DrvDispIfExecuteQuery(handle, Query(initialisation))) {
        Release(handle);
        return nullptr;
    }
    return handle;
}

// The devices share their clocks.
bool StopClocksIfLast(const Ctx& device) {
    const Ctx* other = DeviceInSlot(1 - device.index);
    return other != nullptr || _DrvDispIfSetClkOff();
}

}  // namespace

bool _DrvDispIfExecuteQuery(const Ctx* ctx, Query query) {
    return Execute(ctx, query);
}

bool _DrvDispIfExecuteQueryWithoutCtx(Query query, u32 index) {
    const Ctx standIn{ObjectType::Device, index};
    return HalDispIfInit() && Execute(&standIn, query);
}

bool _DrvDispIfExecuteNodeQuery(Query query, Printer printer, Caller caller) {
    const Ctx standIn{ObjectType::Device, 0, nullptr, printer};
    return HalDispIfInit() && Execute(&standIn, query, caller);
}

bool IsOfType(const Ctx& handle, ObjectType type, Caller caller) {
    if (handle.type != type) {
        VEMO_ERROR_AS(caller, "%s %d, Ctx Type Err, %s\n", NameOf(handle.type));
    }
    return handle.type == type;
}

bool MakeCurrent(Ctx* handle) {
    return DrvDispCtxSetCurCtx(handle, handle->type == ObjectType::Device ? handle->DeviceId() : handle->index);
}

Ctx* DrvDispIfDeviceCreateInstance(u32 deviceId) {
    Ctx* device = Allocate({ObjectType::Device, deviceId});
    if (device == nullptr) {
        return nullptr;
    }
    if (!_DrvDispIfSetClkOn()) {
        DISP_ERROR("%s %d, Set Clk On Fail\n");
        Release(device);
        return nullptr;
    }
    if (!_DrvDispIfExecuteQuery(device, Query(QueryId::DeviceInit))) {
        DISP_ERROR("%s %d:: Device Init Fail\n");
        StopClocksIfLast(*device);
        Release(device);
        return nullptr;
    }
    MakeCurrent(device);
    // The device works without it; only the time zone and the lock monitor are lost.
    DrvDispIrqCreateInternalIsr(*device);
    return device;
}

bool DrvDispIfDeviceDestroyInstance(Ctx* device) {
    const Guard guard(gDeviceDestruction);
    if (!IsOfType(*device, ObjectType::Device) || !MakeCurrent(device)) {
        return false;
    }
    if (!DrvDispIrqDestroyInternalIsr(*device)) {
        DISP_ERROR("%s %d, Desstory Inter Irq Fail\n");
        return false;
    }
    if (!_DrvDispIfExecuteQuery(device, Query(QueryId::DeviceDeInit))) {
        DISP_ERROR("%s %d, DestroyInstance Fail\n");
        return false;
    }
    if (!StopClocksIfLast(*device)) {
        DISP_ERROR("%s %d, Set Clk Off Fail\n");
        return false;
    }
    return Release(device);
}

void ShowDeviceCounters(PageWriter& page) {
    const Guard guard(gDeviceDestruction);
    for (u32 deviceId = 0; deviceId < kDeviceCount; ++deviceId) {
        Ctx* device = nullptr;
        if (DrvDispCtxGetCurCtx(ObjectType::Device, deviceId, device) && device != nullptr) {
            QueryObject(device, ObjectType::Device, QueryId::DebugTextGet, DebugText{0, &page});
        }
    }
}

Ctx* DrvDispIfVideoLayerCreateInstance(u32 layerId) {
    return Create({ObjectType::VideoLayer, layerId}, QueryId::LayerInit);
}

Ctx* DrvDispIfInputPortCreateInstance(const Ctx& layer, u32 portId) {
    return Create({ObjectType::InputPort, portId, &layer}, QueryId::PortInit);
}

Ctx* DrvDispIfDmaCreateInstance(u32 dmaId) {
    return Create({ObjectType::Dma, dmaId}, QueryId::DmaInit);
}

bool DrvDispIfDmaDestroyInstance(Ctx* dma) {
    if (!QueryObject(dma, ObjectType::Dma, QueryId::DmaDeInit)) {
        DISP_ERROR("%s %d, Dma DeInit Fail\n");
        return false;
    }
    return Release(dma);
}

bool DrvDispIfDestroyInstance(Ctx* handle, ObjectType type) {
    return IsOfType(*handle, type) && Release(handle);
}

void DestroyAllObjects() {
    for (u32 slot = 0; slot < kDeviceCount; ++slot) {
        if (Ctx* device = DeviceInSlot(slot)) {
            DrvDispIfDeviceDestroyInstance(device);
        }
    }
    if (DrvDispCtxIsInit()) {
        DrvDispCtxDeInit();
    }
}

}  // namespace vemo::disp
