// The exports that scale the IPU's clock.
#include <platform/board.h>

#include <algorithm>
#include <span>

#include "base/atomic.h"
#include "base/page_writer.h"
#include "base/sync.h"
#include "ipu/hal/ipu.h"

namespace vemo::ipu {
namespace {

constexpr u32 kPreferredMhz = 900;

// The IPU driver's list; without data until it has set one, which may then be empty.
constinit std::span<const IpuOperatingPoint> gPoints;
constinit Atomic<u32> gCurrentMhz;

// Serialises frequency changes, which are allowed from KDRV_IPU_ClkInit to KDRV_IPU_ClkDeinit.
constinit Mutex gClockLock;
constinit bool gScalingAllowed = false;

bool HasList() {
    return gPoints.data() != nullptr;
}

bool CheckList() {
    if (!HasList()) {
        CamOsPrintf("do not support scaling ipu frequency\n");
    }
    return HasList();
}

bool IsListed(u32 megahertz) {
    return std::ranges::find(gPoints, megahertz, &IpuOperatingPoint::megahertz) != gPoints.end();
}

u32 StartFrequency() {
    u32 highest = 0;
    for (const IpuOperatingPoint& point : gPoints) {
        highest = std::max(highest, point.megahertz);
    }
    return IsListed(kPreferredMhz) ? kPreferredMhz : highest;
}

void AllowScaling(bool allowed) {
    const Guard guard(gClockLock);
    gScalingAllowed = allowed;
}

s32 ScaleTo(u32 megahertz) {
    if (!IsKnownFrequency(megahertz)) {
        CamOsPrintf("do not support scaling to %uMHz, miss table\n", megahertz);
        return -1;
    }
    const Guard guard(gClockLock);
    if (!gScalingAllowed || !IsMapped()) {
        return -1;
    }
    if (gCurrentMhz.Exchange(megahertz) != megahertz) {
        // No setting depends on the voltage.
        int millivolts = 0;
        get_core_voltage("cpu_power", &millivolts);
        SetFrequency(megahertz);
    }
    return 0;
}

}  // namespace

extern "C" {

void KDRV_IPU_Set_OPP_TB(const IpuOperatingPoint* points, u32 count) {
    gPoints = {points, points != nullptr ? count : 0};
}

s32 KDRV_IPU_ClkInit() {
    AllowScaling(true);
    return CheckList() ? ScaleTo(StartFrequency()) : -1;
}

void KDRV_IPU_ClkDeinit() {
    AllowScaling(false);
}

s32 KDRV_IPU_Scaling_Freq(u32 megahertz) {
    if (!CheckList()) {
        return -1;
    }
    if (!IsListed(megahertz)) {
        CamOsPrintf("do not support scaling to %uMHz\n", megahertz);
        return -1;
    }
    return ScaleTo(megahertz);
}

s32 KDRV_IPU_Get_Clk_Rate() {
    const std::optional<u32> megahertz = IsMapped() ? ReadFrequency() : std::nullopt;
    if (!megahertz) {
        return -1;
    }
    gCurrentMhz.Store(*megahertz);
    return static_cast<s32>(*megahertz);
}

s32 KDRV_IPU_Show_Freq(char* page) {
    PageWriter text({page, CAM_PAGE_SIZE});
    text.Printf("current ipu clock frequency: %uMHz\n", gCurrentMhz.Load());
    if (HasList()) {
        text.Printf("available frequency:\n");
    }
    for (const IpuOperatingPoint& point : gPoints) {
        text.Printf("%uMHz\n", point.megahertz);
    }
    return static_cast<s32>(text.Length());
}

}  // extern "C"

}  // namespace vemo::ipu
