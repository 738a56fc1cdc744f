#include "disp/drv/timing_table.h"

#include <algorithm>

#include "base/memory.h"
#include "base/time.h"
#include "disp/debug.h"
#include "disp/drv/translate.h"
#include "disp/hal/names.h"

namespace vemo::disp {
namespace {

constexpr u32 kMostPanels = 31;

struct Entry {
    bool valid;
    OutputTiming timing;
};

constinit Slot<Buffer<Entry>> gstDispDevTimingCfg;

// Fails for a timing without a frame rate or without lines.
bool AddZoneDurations(HalDispDeviceTimingConfig& config, u16 frontPorch) {
    const AxisTiming& lines = config.vertical;
    if (config.frameRate == 0 || lines.total == 0) {
        return false;
    }
    const u32 frameUs = kUsPerSecond / config.frameRate;
    const auto duration = [&](u32 count) { return frameUs * count / lines.total; };
    config.zoneUs = {duration(lines.syncWidth), duration(lines.backPorch), duration(lines.active),
                     duration(frontPorch)};
    return true;
}

// Rounded to the nearest; exactly half goes down.
u16 FrameRateOf(const VemoDispPanelConfig& panel) {
    const u32 clocks = u32{panel.hTotal} * panel.vTotal;
    if (clocks == 0) {
        return 0;
    }
    const bool roundsUp = panel.pixelClockHz % clocks > clocks / 2;
    return static_cast<u16>(panel.pixelClockHz / clocks + (roundsUp ? 1 : 0));
}

Entry EntryFor(const VemoDispPanelConfig& panel) {
    HalDispDeviceTimingConfig config{
        .horizontal{panel.hSyncWidth, panel.hBackPorch, panel.hStart, panel.width, panel.hTotal},
        .vertical{panel.vSyncWidth, panel.vBackPorch, panel.vStart, panel.height, panel.vTotal},
        .frameRate = FrameRateOf(panel),
        .spreadSpectrum = std::to_array(panel.spreadSpectrum),
        .zoneUs{},
    };
    const auto frontPorch = static_cast<u16>(panel.vTotal - panel.vSyncWidth - panel.vBackPorch - panel.height);
    const bool usable = AddZoneDurations(config, frontPorch);
    return {panel.valid != 0 && usable, {__DrvDispIfTransDevTimingTypeToHal(panel.timing), config}};
}

AxisTiming AxisOf(u16 syncWidth, u16 backPorch, u16 active, u16 frontPorch) {
    const auto start = static_cast<u16>(syncWidth + backPorch);
    return {syncWidth, backPorch, start, active, static_cast<u16>(start + active + frontPorch)};
}

std::optional<OutputTiming> UserTiming(const VemoDispSyncInfo* sync) {
    if (sync == nullptr) {
        DISP_ERROR("%s %d, SyncInfo is Null\n ");
        return std::nullopt;
    }
    HalDispDeviceTimingConfig config{};
    config.horizontal = AxisOf(sync->hSyncWidth, sync->hBackPorch, sync->hActive, sync->hFrontPorch);
    config.vertical = AxisOf(sync->vSyncWidth, sync->vBackPorch, sync->vActive, sync->vFrontPorch);
    config.frameRate = static_cast<u16>(sync->frameRate);
    if (!AddZoneDurations(config, sync->vFrontPorch)) {
        DISP_ERROR("%s %d, FrameRate(%d) or Vtotal(%d) is not correct\n", config.frameRate, config.vertical.total);
        return std::nullopt;
    }
    return OutputTiming{VEMO_DISP_TIMING_USER, config};
}

}  // namespace

bool DrvDispIfInitPanelConfig(std::span<const VemoDispPanelConfig> panels) {
    if (panels.size() > kMostPanels) {
        DISP_ERROR("%s %d, The size (%zu) is bigger than %d\n", panels.size(), kMostPanels);
        return false;
    }
    DISP_TRACE(kTraceInterface, "%s %d, u8Size:%zu\n", panels.size());
    const Buffer<Entry>& entries = gstDispDevTimingCfg.Emplace(panels.size());
    if (entries.size() != panels.size()) {
        DISP_ERROR("%s %d, Allocate Memory Fail\n");
        return false;
    }
    std::ranges::transform(panels, entries.begin(), EntryFor);
    return true;
}

void ReleaseTimingTable() {
    gstDispDevTimingCfg.Reset();
}

std::optional<OutputTiming> _DrvDispIfTransDeviceOutpuTimingInfoToHal(const VemoDispDeviceTimingInfo& request) {
    const VemoDispTiming id = __DrvDispIfTransDevTimingTypeToHal(request.timing);
    if (id == VEMO_DISP_TIMING_USER) {
        return UserTiming(request.syncInfo);
    }
    if (gstDispDevTimingCfg) {
        for (const auto& [valid, timing] : *gstDispDevTimingCfg) {
            if (valid && timing.id == id) {
                return timing;
            }
        }
    }
    DISP_ERROR("%s %d, Can't find Timing(%s) in Table\n", NameOf(id));
    return std::nullopt;
}

}  // namespace vemo::disp
