// The interface layer: it checks a handle's type, and runs a query on it.
#pragma once

#include "base/caller.h"
#include "disp/hal/query.h"

namespace vemo::disp {

// GetInfo and then, if it accepts, Set.
bool _DrvDispIfExecuteQuery(const Ctx* ctx, Query query);
// For the rows that need no object. Opens the table if need be.
bool _DrvDispIfExecuteQueryWithoutCtx(Query query, u32 index = 0);
// The same for a node, whose writer can repeat the query at will: a refusal is reported through `printer`, the node's
// limit.
bool _DrvDispIfExecuteNodeQuery(Query query, Printer printer, Caller caller = {});

// Reports a handle of another type.
bool IsOfType(const Ctx& handle, ObjectType type, Caller caller = {});

// Records the handle as the current one of its device id, or for other objects of its slot.
bool MakeCurrent(Ctx* handle);

// A query on an object of one type, with a record or without. `Record` may be a temporary.
template <typename... Record>
bool QueryObject(const Ctx* handle, ObjectType type, QueryId id, Record&&... record) {
    return IsOfType(*handle, type) && _DrvDispIfExecuteQuery(handle, Query(id, record...));
}

template <typename... Record>
bool QueryDevice(Ctx* device, QueryId id, Record&&... record) {
    return IsOfType(*device, ObjectType::Device) && MakeCurrent(device) &&
           _DrvDispIfExecuteQuery(device, Query(id, record...));
}

// Creation gives null, and leaves nothing behind, when it fails. The last destruction takes the object table along.
Ctx* DrvDispIfDeviceCreateInstance(u32 deviceId);
bool DrvDispIfDeviceDestroyInstance(Ctx* device);
Ctx* DrvDispIfVideoLayerCreateInstance(u32 layerId);
Ctx* DrvDispIfInputPortCreateInstance(const Ctx& layer, u32 portId);
Ctx* DrvDispIfDmaCreateInstance(u32 dmaId);
bool DrvDispIfDmaDestroyInstance(Ctx* dma);
// For layers and ports.
bool DrvDispIfDestroyInstance(Ctx* handle, ObjectType type);
// Of whatever the upper layer has left.
void DestroyAllObjects();

// One line for each device that has a queue context.
void ShowDeviceCounters(PageWriter& page);

// The four shared clocks, by their gate registers.
bool DrvDispIfGetClk(ClockConfig& clocks);
bool DrvDispIfSetClk(ClockConfig clocks);
// By the clock framework, or where that fails by the registers.
bool _DrvDispIfSetClkOn();
bool _DrvDispIfSetClkOff();
// The gates of the two output clocks.
bool DrvDispIfClkOn();
bool DrvDispIfClkOff();

}  // namespace vemo::disp
