// The test pattern, which can stand in for the ISP or the VIF.
#include "vpe/hal/debug.h"
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/builders.h"
#include "vpe/hal/vantor6/hardware.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

// In the control bank.
constexpr Flag kEnables[] = {FlagAt(0x30, 0), FlagAt(0x30, 1), FlagAt(0x30, 4), FlagAt(0x30, 15), FlagAt(0x38, 0)};
constexpr Flag kMoving = FlagAt(0x30, 2);
constexpr Field<> kOwnTiming = FieldAt(0x60, {0, 1});
constexpr Flag kOnVifInput = FlagAt(0x60, 2);

// The timing of one direction, in lines or in pixels.
struct Timing {
    // The start and end fields take the first and last position, both inclusive.
    Field<> syncStart;
    Field<> syncEnd;
    Field<> frameStart;
    Field<> frameEnd;
    Field<> pictureStart;
    Field<> pictureEnd;
    Field<> total;
    Field<> blockSize;
    s32 firstOfSync;
    s32 syncLength;
};

constexpr PerDirection<Timing> kTimings{
    {FieldAt(0x62), FieldAt(0x64), FieldAt(0x66), FieldAt(0x68), FieldAt(0x6A), FieldAt(0x6C), FieldAt(0x6E),
     FieldAt(0x34, kHighByte), 1, 5},
    {FieldAt(0x72), FieldAt(0x74), FieldAt(0x76), FieldAt(0x78), FieldAt(0x7A), FieldAt(0x7C), FieldAt(0x7E),
     FieldAt(0x34, kLowByte), 4, 44},
};

// The total is this share of the picture's length, which leaves 30% for sync and blanking.
constexpr s32 kTotalPercent = 130;
constexpr s32 kLinesAfterReset = 1125;

// An eighth of the picture, halved until it fits its byte.
constexpr u32 BlockSize(u32 length) {
    // A length of 1920 gives 240 at the first shift, while 3840 gives 480 there and needs one more
    // to reach 240. The limit of 6 is enough for lengths up to 16383.
    constexpr u32 kLargestShift = 6;
    u32 shift = 3;
    while (length >> shift > 0xFF && shift < kLargestShift) {
        ++shift;
    }
    return length >> shift;
}

// The picture lies in the middle of what the sync leaves.
void SetTiming(const ShadowBank& bank, Direction direction, s32 length) {
    // For a length of 1080 and a sync of 5 that starts at 1, the total is 1404 and the sync ends
    // at 5. Of the 319 left over, half, rounded down to 159, goes before the picture, which
    // therefore runs from 165 to 1244.
    const Timing& timing = kTimings[direction];
    const s32 total = length * kTotalPercent / 100;
    const s32 afterSync = timing.firstOfSync + timing.syncLength;
    const s32 first = afterSync + (total - length - timing.syncLength) / 2;
    const s32 last = first + length - 1;

    // The line counter may be past the end of a shorter frame already.
    if (direction == Direction::Vertical && last < kLinesAfterReset) {
        bank.Set(All(timing.total, true));
    }
    // Has to come after the write of all ones above, which it replaces.
    bank.Set(timing.total, total);
    bank.Set(timing.syncStart, timing.firstOfSync);
    bank.Set(timing.syncEnd, afterSync - 1);
    bank.Set(timing.pictureStart, first);
    bank.Set(timing.pictureEnd, last);
    bank.Set(timing.frameStart, first);
    bank.Set(timing.frameEnd, last);
    bank.Set(timing.blockSize, BlockSize(length));
}

// Turning the generator off with Pattern::None also clears the moving and own-timing bits, so no
// earlier pattern's choice remains.
void SetControl(const ShadowBank& bank, bool on, Pattern pattern) {
    for (const Flag enable : kEnables) {
        bank.Set(enable, on);
    }
    bank.Set(kMoving, IsOneOf(pattern, Pattern::Dynamic, Pattern::DynamicByScaler));
    bank.Set(All(kOwnTiming, IsOneOf(pattern, Pattern::StaticByScaler, Pattern::DynamicByScaler)));
}

constexpr bool IsPattern(InputMux mux) {
    return IsOneOf(mux, InputMux::Pattern, InputMux::PatternOnVif);
}

constexpr InputMux PatternMuxOf(HalSclInputMode input) {
    return input == HalSclInputMode::Vif ? InputMux::PatternOnVif : InputMux::Pattern;
}

// Any other mux returns early and leaves a running generator as it is; switching off is up to
// HalSclHwSetPatGenConfig().
void HalSclHwSetInputConfig(SclHalCtx& ctx, const HalSclInputCfg& config) {
    if (!IsPattern(config.mux)) {
        return;
    }
    const ShadowBank bank = Shadowed(ctx, kControlBank);
    for (const Direction direction : kDirections) {
        SetTiming(bank, direction, config.size.Along(direction));
    }
    bank.Set(kOnVifInput, config.mux == InputMux::PatternOnVif);
    // Comes last, so that the generator is enabled only after its timing and its target input have
    // been written.
    SetControl(bank, true, config.pattern);
}

}  // namespace

Verdict _HalSclGetInputCfg(const HalPort& port, HalSclInputCfg& config) {
    if (!port.Record().bound) {
        return Verdict::NotBound;
    }
    const SclVemoCtx& vemo = port.ctx.vemo;
    config = {vemo.inputSize, port.Record().mux, vemo.pattern};
    // A pattern chosen for the whole context overrides the recorded mux. The variant follows the
    // input, so a VIF context gets PatternOnVif even if Pattern was recorded.
    if (vemo.pattern != Pattern::None || config.mux == InputMux::Pattern) {
        config.mux = PatternMuxOf(vemo.input);
    }
    const PortSettings& input = vemo.ports[kInputPort];
    HAL_TRACE(kTraceRecords, "Port [%d] Compress [%s] Fmt [%s] WH (%d, %d) IpMux [%s]", port.index,
              NameOf(input.compression), NameOf(input.format), config.size.width, config.size.height,
              NameOf(config.mux));
    return Verdict::Done;
}

void _HalSclSetInputCfg(const HalPort& port, const HalSclInputCfg& config) {
    HAL_TRACE(kTraceProgramming, "Port [%d] Ctx:0x%p @%llu", port.index, &port.ctx, DrvSclOsGetSystemTimeStamp());
    HalSclHwSetInputConfig(port.ctx, config);
    // MarkVsync() reads this to decide whether a start without an earlier end still counts as
    // blanking.
    gbPtgen = IsPattern(config.mux);
    port.Record().mux = config.mux;
}

// Picks the VIF variant itself when the context's input is VIF. Every mux other than Pattern
// switches the generator off and leaves its timing registers alone. Neither gbPtgen nor a port's
// record is updated here.
void HalSclHwSetPatGenConfig(SclHalCtx& ctx, const HalSclInputCfg& config) {
    if (config.mux == InputMux::Pattern) {
        HalSclHwSetInputConfig(ctx, {config.size, PatternMuxOf(ctx.vemo.input), config.pattern});
    } else {
        SetControl(Shadowed(ctx, kControlBank), false, Pattern::None);
    }
}

}  // namespace vemo::vpe
