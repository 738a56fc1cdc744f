#include "isp/hal/identity.h"

#include <vemo/isp_config.h>

#include "isp/hal/vantor6/fields.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

constexpr Bank kMemoryController = Bank::Number(0x1012);
constexpr Field<> kDramId{Offset(0x02), Bits{2, 3}};
constexpr Bank kChipStraps = Bank::Number(0x101F);
constexpr Field<> kResolutionId{Offset(0xE0), Bits{4, 5}};

// This kind of DRAM does best with long requests.
constexpr u32 kLongBurstDram = 1;
constexpr u8 kLongRequest = 64;
constexpr u8 kShortRequest = 32;
constexpr u8 kRequestFor720p = 40;
constexpr u8 kLongWriteThreshold = 30;
constexpr u8 kShortWriteThreshold = 16;

constexpr u32 kLineBufferPixels = 4208;

}  // namespace

u32 HalIsp_ReadDramId() {
    const u32 id = kMemoryController.Get(kDramId);
    ISP_DEBUG("DRAM ID = 0x%02x\n", id);
    return id;
}

u32 HalIsp_ReadResolutionId() {
    const u32 id = kChipStraps.Get(kResolutionId);
    ISP_DEBUG("ISP chip ID = 0x%02x\n", id);
    return id;
}

u32 HalIsp_ROT_GetMiuReqNum() {
    return HalIsp_ReadDramId() == kLongBurstDram ? kLongRequest : kShortRequest;
}

// Every DRAM takes the motion map's long requests; the id is read only for its trace.
u32 ISP_MotionRdmaGetMiuReqNum() {
    HalIsp_ReadDramId();
    return kLongRequest;
}

u32 HalIsp_RDMA_GetMiuReqParam(u32 width, u32 height, u8& threshold, u8& burst) {
    const u32 dram = HalIsp_ReadDramId();
    const u8 request = width == 1280 && height == 720 ? kRequestFor720p : kLongRequest;
    threshold = dram == kLongBurstDram ? request : 0;
    burst = threshold;
    return dram;
}

u32 HalIsp_WDMA_GetMiuReqParam(u8& threshold, u8& burst) {
    const u32 dram = HalIsp_ReadDramId();
    threshold = dram == kLongBurstDram ? kLongWriteThreshold : kShortWriteThreshold;
    burst = dram == kLongBurstDram ? kLongRequest : kShortRequest;
    return dram;
}

bool HalIsp_CheckHdrCapability() {
    return true;
}

bool HalIsp_CheckRotationCapability(u32 rotation) {
    return rotation <= kIspRotateAntiTranspose;
}

bool HalIsp_CheckLineBufferCapability(u32 width, u32& limit) {
    limit = kLineBufferPixels;
    return width <= kLineBufferPixels;
}

bool HalIsp_IsHwPost3DNR() {
    return true;
}

}  // namespace vemo::isp
