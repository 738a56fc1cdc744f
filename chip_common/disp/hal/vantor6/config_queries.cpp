// The queries that need no object: device settings, the shared clocks and the hardware's counts.
#include "base/math.h"
#include "disp/debug.h"
#include "disp/hal/color.h"
#include "disp/hal/vantor6/clocks.h"
#include "disp/hal/vantor6/mop_regs.h"
#include "disp/hal/vantor6/queries.h"

namespace vemo::disp {
namespace {

// One clock as the queries see it: callers speak of rates, the hardware of source numbers, and the
// two functions translate in either direction.
struct SharedClock {
    const ClockSetter& set;
    const ClockGetter& get;
    u32 (*sourceFor)(u32 rate);
    u32 (*rateOf)(u32 source);
};

// The position is the clock's number. It also indexes kClockNames and the enable and rate arrays
// of ClockConfig, so a change of order here has to be made there as well. Both MOP clocks share
// one pair of translations.
constexpr std::array<SharedClock, kClockCount> kSharedClocks{{
    {HalDispClkSetMop0, HalDispClkGetMop0, HalDispClkMapMopToIdx, HalDispClkMapMopToRate},
    {HalDispClkSetMop1, HalDispClkGetMop1, HalDispClkMapMopToIdx, HalDispClkMapMopToRate},
    {HalDispClkSetDisp432, HalDispClkGetDisp432, HalDispClkMapDisp432ToIdx, HalDispClkMapDisp432ToRate},
    {HalDispClkSetDisp216, HalDispClkGetDisp216, HalDispClkMapDisp216ToIdx, HalDispClkMapDisp216ToRate},
}};

// A device uses colour id 1 until it is configured otherwise.
constexpr VemoDispDeviceConfig kStartConfig{.fields = 0, .bootLogo = 0, .colorId = 1, .gopBlendId = 0};
constinit std::array<VemoDispDeviceConfig, kDeviceCount> gstInterCfg{kStartConfig, kStartConfig};

// The handle of these two queries carries the device id as its index.
VemoDispDeviceConfig* ConfigOf(const Ctx& ctx) {
    // Tested before the array is indexed; the callers report the null as ConfigError.
    if (ctx.index >= kDeviceCount) {
        DISP_ERROR("%s %d, UnSupport DevId: %d\n", ctx.index);
        return nullptr;
    }
    return &gstInterCfg[ctx.index];
}

}  // namespace

// Does no range check, unlike ConfigOf: deviceId has to be below kDeviceCount.
u32 ColorIdOf(u32 deviceId) {
    return gstInterCfg[deviceId].colorId;
}

// The bits in config.fields say which members carry a value. A member whose bit is clear is
// ignored, and the kept value stays.
QueryResult GetInfoConfigSet(const Ctx& ctx, const VemoDispDeviceConfig& config) {
    VemoDispDeviceConfig* kept = ConfigOf(ctx);
    if (kept == nullptr) {
        return QueryResult::ConfigError;
    }
    if ((config.fields & VEMO_DISP_CONFIG_BOOT_LOGO) != 0) {
        kept->bootLogo = config.bootLogo;
        DISP_TRACE(kTraceHal, "%s %d, DevId:%d BootLogo En:%d\n", ctx.index, kept->bootLogo);
    }
    if ((config.fields & VEMO_DISP_CONFIG_COLOR_ID) != 0) {
        // An id out of range is replaced by 0 and not refused, so what ColorIdOf later returns
        // from here is below kColorIdCount.
        kept->colorId = config.colorId < kColorIdCount ? config.colorId : 0;
        DISP_TRACE(kTraceHal, "%s %d, DevId:%d, ColorID:%d\n", ctx.index, kept->colorId);
    }
    if ((config.fields & VEMO_DISP_CONFIG_GOP_BLEND_ID) != 0) {
        DISP_ERROR("%s %d, Not Support GOP Blend ID\n");
        return QueryResult::ConfigError;
    }
    // Bits accumulate over calls: setting the boot logo and later the colour id leaves both
    // marked.
    kept->fields |= config.fields;
    return QueryResult::Accepted;
}

QueryResult ReadConfig(const Ctx& ctx, VemoDispDeviceConfig& config) {
    const VemoDispDeviceConfig* kept = ConfigOf(ctx);
    if (kept == nullptr) {
        return QueryResult::ConfigError;
    }
    // Replaces the whole record, fields included, so the caller learns from it which members have
    // been set so far.
    config = *kept;
    DISP_TRACE(kTraceHal, "%s %d, DevId:%d, Type:%x, BootLogo:%d, ColorID:%d, GopBlendId:%d\n", ctx.index,
               config.fields, config.bootLogo, config.colorId, config.gopBlendId);
    return QueryResult::Accepted;
}

// Checks and traces the request; SetClocks applies it. The count has to match exactly because
// SetClocks runs over kClockCount entries without looking at the count.
QueryResult GetInfoClockSet(const Ctx&, const ClockConfig& clocks) {
    if (clocks.count != kClockCount) {
        DISP_ERROR("%s %d, Clk Num (%d) is not match %d\n", clocks.count, kClockCount);
        return QueryResult::ConfigError;
    }
    for (u32 index = 0; index < kClockCount; ++index) {
        DISP_TRACE(kTraceClock, "%s %d, CLK_%s: En:%d, Rate:%d\n", kClockNames[index], clocks.enable[index],
                   clocks.rate[index]);
    }
    return QueryResult::Accepted;
}

void SetClocks(const Ctx&, const ClockConfig& clocks) {
    for (u32 index = 0; index < kClockCount; ++index) {
        const SharedClock& clock = kSharedClocks[index];
        // The rate is translated into a source even for a clock that is being switched off.
        clock.set(clocks.enable[index], clock.sourceFor(clocks.rate[index]));
    }
}

// Asks the hardware and not a stored request, so the rate is the one belonging to the source now
// selected.
QueryResult ReadClocks(const Ctx&, ClockConfig& clocks) {
    for (u32 index = 0; index < kClockCount; ++index) {
        const SharedClock& clock = kSharedClocks[index];
        const ClockState state = clock.get();
        clocks.enable[index] = state.enable;
        clocks.rate[index] = clock.rateOf(state.source);
        DISP_TRACE(kTraceClock, "%s %d, CLK_%-10s: En:%d, Rate:%d\n", kClockNames[index], state.enable,
                   clocks.rate[index]);
    }
    clocks.count = kClockCount;
    return QueryResult::Accepted;
}

// Nothing here can fail; the clocks are switched by SetClockInit.
QueryResult GetInfoClockInit(const Ctx&, u8 enable) {
    DISP_TRACE(kTraceHal, "%s %d, ClkInit:%d\n", enable);
    return QueryResult::Accepted;
}

void SetClockInit(const Ctx&, u8 enable) {
    HalDispClkInit(enable != 0);
}

// The record works both ways: type, and for input ports layerId, are read from it, and count is
// written back. On an error count keeps its old value.
QueryResult ReadHwCount(const Ctx&, HwCount& record) {
    switch (record.type) {
    case ObjectType::Device:
        record.count = kDeviceCount;
        return QueryResult::Accepted;
    case ObjectType::VideoLayer:
        record.count = kVideoLayerCount;
        return QueryResult::Accepted;
    case ObjectType::InputPort:
        // Checked before the layer is mapped to its MOP below.
        if (record.layerId >= kVideoLayerCount) {
            DISP_ERROR("%s %d, VidLayerId:%d, is out of range\n", record.layerId);
            return QueryResult::ConfigError;
        }
        // The number of windows depends on the kind of MOP behind the layer, so there is no single
        // count for input ports.
        record.count = WindowCountOf(_HalDispMopIfMopIdMap(record.layerId).kind);
        return QueryResult::Accepted;
    default:
        DISP_ERROR("%s %d, Unknown Type:%d\n", Raw(record.type));
        return QueryResult::ConfigError;
    }
}

}  // namespace vemo::disp
