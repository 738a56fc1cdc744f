// The requests that the camera core serves itself, as one table for each direction.
#pragma once

#include <vemo/camera_requests.h>

#include <span>

namespace vemo::ispmid {

struct CoreRequest {
    CameraRequestId id;
    const char* tag;  // names it when the size is wrong; null keeps quiet
    u32 size;
    s32 (*run)(u32 channel, void* payload);
};

std::span<const CoreRequest> CoreSetRequests();
std::span<const CoreRequest> CoreGetRequests();

}  // namespace vemo::ispmid
