// The two entries for tuning and control requests. They take the core mutex themselves.
#pragma once

#include <vemo/camera_requests.h>

namespace vemo::ispmid {

// `id` is a CameraRequestId or an AlgoControlId, and the answer a CameraRequestResult. `device` is not read.
s32 KX_CAM_IspApiSet(u32 device, u32 channel, u32 id, u32 size, void* payload);
s32 KX_CAM_IspApiGet(u32 device, u32 channel, u32 id, u32 size, void* payload);

// Sees every request first, without a lock, and answers kRequestBadId to leave it to the dispatcher.
struct IspCmdFilter {
    using Function = s32 (*)(u32 channel, u32 id, u32 size, void* payload);

    Function set;
    Function get;
};

// A null entry removes that filter. No request may be running.
s32 KX_CAM_RegIspCmdFilter(const IspCmdFilter& filter);

}  // namespace vemo::ispmid
