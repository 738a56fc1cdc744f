/*
 * Switches the display's clocks on and off, translates between rates and source numbers, and
 * routes the output clocks by what each device shows. Register access goes through ClockSetter and
 * ClockGetter, which take their bit positions from GateOf and SelectOf. For routing, a device
 * first gets its entry from HalDispClkInitGpCtrlCfg; each routing call then reads the entries of
 * both devices afresh through Routing. HalDispClkSetMergeOdClk has to come after
 * HalDispClkSetGpCtrlCfg, which writes output clock 0 as well and would undo it.
 */
#include "disp/hal/vantor6/clocks.h"

#include <span>

#include "base/time.h"
#include "disp/debug.h"

namespace vemo::disp {
namespace {

// Skips the gate and the invert bit: a gate at bit 8 puts the select at bit 10.
constexpr u8 kSelectAboveGate = 2;

struct ClockSource {
    u32 rate;
    u32 select;
};

// Slowest first.
constexpr ClockSource kMopSources[] = {
    {192 * kHzPerMhz, 7}, {216 * kHzPerMhz, 6}, {240 * kHzPerMhz, 5}, {288 * kHzPerMhz, 4},
    {320 * kHzPerMhz, 3}, {384 * kHzPerMhz, 0}, {432 * kHzPerMhz, 2}, {480 * kHzPerMhz, 1},
};
constexpr ClockSource kPixelSources[] = {
    {108 * kHzPerMhz, 8}, {123 * kHzPerMhz, 6}, {144 * kHzPerMhz, 7}, {172 * kHzPerMhz, 5}, {192 * kHzPerMhz, 2},
    {216 * kHzPerMhz, 4}, {240 * kHzPerMhz, 3}, {288 * kHzPerMhz, 0}, {320 * kHzPerMhz, 1},
};
constexpr ClockSource kMopEngineSources[] = {{288 * kHzPerMhz, 2}, {320 * kHzPerMhz, 0}, {384 * kHzPerMhz, 1}};

// The select of the 480 MHz entry, used for rates beyond it.
constexpr u32 kMopFastestSource = 1;
constexpr u32 kMopDefaultRate = 384 * kHzPerMhz;
// Not in the table above, so HalDispMopGetClk reports 0 Hz for it.
constexpr u32 kMopEngineSpareSource = 3;
constexpr u32 kPixel320MHz = 1;
constexpr u32 kPixelFromLpll = 9;
constexpr u32 kPixelFromSecondPll = 10;  // for a parallel panel while the DSI has the LPLL

constexpr ClockSetter kMopEngineClock{0x1038A8, 0, 3};

// The sources of the two output clocks.
constexpr u32 kOdclkHdmi = 0;
constexpr u32 kOdclkDac = 1;
constexpr u32 kOdclkPixel0 = 2;
constexpr u32 kOdclkPixel1 = 3;
constexpr u32 kOdclkCvbs = 4;

constexpr u32 kDacFifoSource = 1;

// The entries that the hardware's outputClock pointers refer to while a device has its place in
// the routing.
constinit std::array<OutputClockConfig, kDeviceCount> stDispClkGpCtrlCfg{};

// Takes the first source that is fast enough, which is the slowest such one only while the table
// is sorted by rate. For a MOP at 200 MHz, 192 is too slow and 216 gives select 6; 500 MHz is
// beyond the table and gives 1.
u32 SelectFor(std::span<const ClockSource> sources, u32 rate, u32 beyondFastest) {
    for (const ClockSource& source : sources) {
        if (rate <= source.rate) {
            return source.select;
        }
    }
    return beyondFastest;
}

// Gives the rate of the source, not the one once asked for: 200 MHz becomes select 6 and reads
// back as 216 MHz.
u32 RateOf(std::span<const ClockSource> sources, u32 select, u32 unlisted) {
    for (const ClockSource& source : sources) {
        if (source.select == select) {
            return source.rate;
        }
    }
    return unlisted;
}

// The bit stops the clock when it is 1, so callers pass or read the opposite of enable.
Flag GateOf(const ClockSetter& clock) {
    return {At(clock.address), Bit(clock.gateBit)};
}

Field<> SelectOf(const ClockSetter& clock) {
    return {At(clock.address), Bits{static_cast<u8>(clock.gateBit + kSelectAboveGate), clock.lastSelectBit}};
}

const char* PathName(OutputPath path) {
    switch (path) {
    case OutputPath::None:
        return "NONE";
    case OutputPath::Hdmi:
        return "HDMI";
    case OutputPath::Lcd:
        return "LCD";
    case OutputPath::Dac:
        return "DAC";
    case OutputPath::HdmiDac:
        return "HDMI_DAC";
    case OutputPath::MipiDsi:
        return "MIPIDSI";
    case OutputPath::Cvbs:
        return "CVBS";
    }
    return "UNKNOWN";
}

// The output paths of both devices.
class Routing {
public:
    // Copies the entries, so that one routing pass works from one set of values. A device without
    // an entry keeps the default one.
    explicit Routing(const Ctx& ctx) {
        for (u32 id = 0; id < kDeviceCount; ++id) {
            if (const OutputClockConfig* config = ctx.Hardware().outputClock[id]) {
                _devices[id] = *config;
            }
        }
    }

    const OutputClockConfig& operator[](u32 deviceId) const { return _devices[deviceId]; }

    // The path alone does not count: a device that is not in use may still have one set.
    bool Uses(u32 deviceId, OutputPath path) const {
        return _devices[deviceId].inUse && _devices[deviceId].path == path;
    }
    bool AnyUses(OutputPath path) const { return Uses(0, path) || Uses(1, path); }

private:
    std::array<OutputClockConfig, kDeviceCount> _devices{};
};

// HDMI together with the DAC runs from the HDMI source. LCD, DSI and no path take the panel source
// that the caller gives for its device.
u32 OutputClockSource(OutputPath path, u32 panelSource) {
    switch (path) {
    case OutputPath::Hdmi:
    case OutputPath::HdmiDac:
        return kOdclkHdmi;
    case OutputPath::Dac:
        return kOdclkDac;
    case OutputPath::Cvbs:
        return kOdclkCvbs;
    default:
        return panelSource;
    }
}

// Where a clock can come from either device, source 1 is device 1, which wins when both ask.

void RouteDsi(const Routing& routing) {
    const bool used = routing.AnyUses(OutputPath::MipiDsi);
    // True turns into source 1. Device 0 alone, or no device, gives source 0.
    const u32 device = routing.Uses(1, OutputPath::MipiDsi);
    _HalDispClkSetMipiPixelG(used, device);
    _HalDispClkSetMipiPixel(used, device);
    HalDispClkSetMipiTxDsi(used, 0);
    _HalDispClkSetMipiTxDsiApb(used, 0);
}

void RouteLcd(const Routing& routing) {
    const bool used = routing.AnyUses(OutputPath::Lcd);
    const u32 device = routing.Uses(1, OutputPath::Lcd);
    _HalDispClkSetLcdSrc(used, device);
    _HalDispClkSetLcd(used, device);
    HalDispClkSetFpllOdclk1(used, device);
}

void RouteDac(const Routing& routing) {
    const bool used = routing.AnyUses(OutputPath::Dac) || routing.AnyUses(OutputPath::HdmiDac);
    // Either of the two DAC paths on device 1 is enough to select it.
    const u32 device = routing.Uses(1, OutputPath::Dac) || routing.Uses(1, OutputPath::HdmiDac);
    _HalDispClkSetDac(used, 0);
    _HalDispClkSetDacWaff(used, used ? kDacFifoSource : 0);
    HalDispClkSetFpllOdclk0(used, device);
}

// With LCD on device 0 and DSI on device 1, pixel clock 0 takes source 10; without the DSI it
// takes 9. Paths other than these two stop the device's pixel clock. The other device is found as
// 1 - deviceId, which holds for two devices only.
void RoutePixelClock(const ClockSetter& clock, const Routing& routing, u32 deviceId) {
    if (routing.Uses(deviceId, OutputPath::Lcd)) {
        clock(true, routing.Uses(1 - deviceId, OutputPath::MipiDsi) ? kPixelFromSecondPll : kPixelFromLpll);
    } else if (routing.Uses(deviceId, OutputPath::MipiDsi)) {
        clock(true, kPixel320MHz);
    } else {
        clock(false, 0);
    }
}

}  // namespace

// Gate and source go out in a single write, and the invert bit between them is not part of it.
void ClockSetter::operator()(bool enable, u32 source) const {
    kChip.Set(GateOf(*this)(!enable) | SelectOf(*this)(source));
}

void ClockSetter::Reset(bool enable, u32 source) const {
    const Flag inverted{At(address), Bit(gateBit + 1)};
    kChip.Set(GateOf(*this)(!enable) | inverted(false) | SelectOf(*this)(source));
}

void ClockSetter::Gate(bool enable) const {
    kChip.Set(GateOf(*this), !enable);
}

ClockState ClockGetter::operator()() const {
    return {!kChip.Get(GateOf(clock)), kChip.Get(SelectOf(clock))};
}

u32 HalDispClkMapMopToIdx(u32 rate) {
    return SelectFor(kMopSources, rate, kMopFastestSource);
}

u32 HalDispClkMapMopToRate(u32 source) {
    return RateOf(kMopSources, source, kMopDefaultRate);
}

// There is only one source, so the rate does not matter.
u32 HalDispClkMapDisp432ToIdx(u32) {
    return 0;
}

u32 HalDispClkMapDisp432ToRate(u32 source) {
    return source == 0 ? 432 * kHzPerMhz : 0;
}

u32 HalDispClkMapDisp216ToIdx(u32) {
    return 0;
}

u32 HalDispClkMapDisp216ToRate(u32 source) {
    return source == 0 ? 216 * kHzPerMhz : 0;
}

// Value 10 is a source and not a rate, so it is caught before the table, where it would pass for a
// very low rate and give select 8. Rates above 320 MHz go to the LPLL.
u32 HalDispClkMapDispPixelToIdx(u32 rate) {
    return rate == kPixelFromSecondPll ? rate : SelectFor(kPixelSources, rate, kPixelFromLpll);
}

u32 HalDispClkMapDispPixelToRate(u32 source) {
    return source == kPixelFromSecondPll ? source : RateOf(kPixelSources, source, kPixelFromLpll);
}

// A rate of 300 MHz takes the 320 MHz source, select 0; above 384 MHz the spare source is chosen.
void HalDispMopSetClk(MopEngineClock clock) {
    kMopEngineClock(clock.enable, SelectFor(kMopEngineSources, clock.rate, kMopEngineSpareSource));
}

MopEngineClock HalDispMopGetClk() {
    const ClockState state = ClockGetter{kMopEngineClock}();
    return {state.enable, RateOf(kMopEngineSources, state.source, 0)};
}

void HalDispClkInit(bool enable) {
    HalDispClkSetOdclk0.Gate(enable);
    HalDispClkSetOdclk1.Gate(enable);
}

void HalDispClkInitGpCtrlCfg(const Ctx& device) {
    // A reference to the pointer, so that the assignment below reaches the hardware's table. An
    // entry that is already there is kept with its path.
    OutputClockConfig*& config = device.Hardware().outputClock[device.DeviceId()];
    if (config == nullptr) {
        config = &stDispClkGpCtrlCfg[device.DeviceId()];
        *config = {};
    }
}

void HalDispClkDeInitGpCtrlCfg(const Ctx& device) {
    // Only the pointer goes. The clocks keep running as they are until the next routing call,
    // which then sees the device as not in use.
    device.Hardware().outputClock[device.DeviceId()] = nullptr;
}

void HalDispClkSetGpCtrlCfg(const Ctx& ctx) {
    const Routing routing{ctx};
    DISP_TRACE(kTraceClock, "%s %d, Dev0(%d, %s), Dev1(%d, %s)\n", routing[0].inUse, PathName(routing[0].path),
               routing[1].inUse, PathName(routing[1].path));

    // Each clock routed from here on is written whether it is used or not, which is how those of a
    // path that was left get stopped.
    HalDispClkSetOdclk0.Reset(routing[0].inUse, OutputClockSource(routing[0].path, kOdclkPixel0));
    HalDispClkSetOdclk1.Reset(routing[1].inUse, OutputClockSource(routing[1].path, kOdclkPixel1));
    RouteDsi(routing);
    RouteLcd(routing);
    _HalDispClkSetHdmi(routing.AnyUses(OutputPath::Hdmi) || routing.AnyUses(OutputPath::HdmiDac), 0);
    _HalDispClkSetTve(routing.AnyUses(OutputPath::Cvbs), 0);
    RouteDac(routing);
    RoutePixelClock(HalDispClkSetDispPixel1, routing, 1);
    RoutePixelClock(HalDispClkSetDispPixel0, routing, 0);
}

void HalDispClkSetMergeOdClk(const Ctx& ctx) {
    // The plain auto copies the entry, so nothing refers to the temporary Routing after this line.
    const auto [inUse, path] = Routing{ctx}[1];
    const bool follows = path != OutputPath::None && path != OutputPath::HdmiDac;
    // Device 1 on HDMI gives source 0 and on LCD source 3. With no path, or with HDMI and DAC
    // together, the clock stays on its own panel source, 2. The gate follows device 1 in each
    // case.
    HalDispClkSetOdclk0.Reset(inUse, follows ? OutputClockSource(path, kOdclkPixel1) : kOdclkPixel0);
}

}  // namespace vemo::disp
