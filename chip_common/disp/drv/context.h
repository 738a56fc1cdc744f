// The table of the display's objects. It takes no lock: the upper layer creates and destroys one object at a time.
#pragma once

#include "disp/hal/objects.h"

namespace vemo::disp {

// Makes the table unless it exists. A failure leaves nothing behind.
bool DrvDispCtxInit();
bool DrvDispCtxDeInit();
bool DrvDispCtxIsInit();
bool DrvDispCtxIsAllFree();

struct AllocationRequest {
    ObjectType type;
    u32 id;
    const Ctx* layer = nullptr;  // of an input port
};

// Null when there is no room.
Ctx* DrvDispCtxAllocate(const AllocationRequest& request);
// Also removes every link to the object.
bool DrvDispCtxFree(Ctx* handle);

// The handle last used for each device id, and for each slot of the other types.
bool DrvDispCtxSetCurCtx(Ctx* handle, u32 index);
bool DrvDispCtxGetCurCtx(ObjectType type, u32 index, Ctx*& handle);

// The device in a slot, if there is one.
Ctx* DeviceInSlot(u32 slot);

}  // namespace vemo::disp
