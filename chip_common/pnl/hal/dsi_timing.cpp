/*
 * Turns a DSI link's sizes, frame rate and lane count into the numbers that its registers take.
 * The totals, bit depth and lane count lead to the unit interval, from which CompletePhyTiming
 * derives the D-PHY times that the link leaves at 0. WordCountsOf goes from pixels to payload
 * bytes and needs no unit interval. No state is kept, and the link itself is not changed.
 */
#include "pnl/hal/dsi_timing.h"

#include "base/math.h"
#include "pnl/hal/log.h"

namespace vemo::pnl {
namespace {

constexpr u64 kPsPerMs = 1'000'000'000;
constexpr u32 kMsPerSecond = 1000;
constexpr u32 kBitsPerByte = 8;

// What the defaults aim at, in picoseconds; some have a share of unit intervals besides.
constexpr s64 kLpxPs = 130'000;
constexpr s64 kClockPreparePs = 64'000;
constexpr s64 kClockTrailPs = 100'000;
constexpr s64 kClockPrepareAndZeroPs = 400'000;
constexpr s64 kClockPostPs = 80'000;
constexpr s64 kPreparePs = 60'000;
constexpr s64 kPrepareAndZeroPs = 200'000;
constexpr s64 kTrailPs = 60'000;
// Added to a given clock trail too, not just to the default.
constexpr u8 kClockTrailMargin = 10;

// The bytes of a blanking period that packet headers and checksums take.
constexpr u32 kSyncOverheadBytes = 10;
constexpr u32 kFrontPorchOverheadBytes = 12;
constexpr u32 kBlankingOverheadBytes = 3;
constexpr u32 kShortestPeriodBytes = 9;
constexpr u32 kWordBytes = 4;

u8 OrDefault(u8 given, s64 fallback) {
    return given != 0 ? given : static_cast<u8>(fallback);
}

// Stops at 0: 264 bytes less 288 of overhead give 0, where a plain unsigned subtraction would
// wrap.
u32 Payload(u32 bytes, u32 overhead) {
    return bytes - std::min(bytes, overhead);
}

// An empty period still takes one word: 0 gives 4, and 122 gives 124.
u32 InWholeWords(u32 bytes) {
    return AlignUp(std::max(bytes, 1u), kWordBytes);
}

}  // namespace

u32 BitsPerPixel(const VemoPnlDsiLink& link) {
    return link.enFormat == VEMO_PNL_DSI_RGB565 ? 16 : link.enFormat == VEMO_PNL_DSI_RGB666 ? 18 : 24;
}

u32 LaneCount(const VemoPnlDsiLink& link) {
    // A lane number of 0 counts as 1, since _HalPnlGetMipiUi divides by the result.
    return std::max(link.enLaneNum, 1u);
}

u16 HorizontalTotal(const VemoPnlDsiLink& link) {
    return static_cast<u16>(link.u16HActive + link.u16HPW + link.u16HBP + link.u16HFP);
}

u16 VerticalTotal(const VemoPnlDsiLink& link) {
    return static_cast<u16>(link.u16VActive + link.u16VPW + link.u16VBP + link.u16VFP);
}

// For 60 Hz, totals of 2200 by 1125, no blanking, 24 bits and 4 lanes: 148500 pixels per ms,
// 891000 bits per ms on each lane, and 1000000000 / 891000 = 1122 ps. Each division drops its
// remainder.
u32 _HalPnlGetMipiUi(const VemoPnlDsiLink& link) {
    const u64 pixelsPerMs =
        DivU64(u64{link.u16Fps} * VerticalTotal(link) * (HorizontalTotal(link) + link.u16Bllp), kMsPerSecond);
    const u64 laneBitsPerMs = DivU64(pixelsPerMs * BitsPerPixel(link), LaneCount(link));
    return laneBitsPerMs != 0 ? static_cast<u32>(DivU64(kPsPerMs, laneBitsPerMs)) : 0;
}

VemoPnlDphyTiming CompletePhyTiming(const VemoPnlDsiLink& link) {
    const s64 ui = _HalPnlGetMipiUi(link);
    const s64 cycle = kBitsPerByte * ui;
    // With a unit interval of 1122 ps a cycle is 8976 ps. moreThan(130000) is 14 + 1 = 15, and an
    // exact multiple also goes one up. atLeast rounds up and stops at 1, so a time that is already
    // used up still gets one cycle.
    const auto moreThan = [cycle](s64 ps) { return DivS64(ps, cycle) + 1; };
    const auto atLeast = [cycle](s64 ps) { return std::max<s64>(DivS64(ps + cycle - 1, cycle), 1); };
    VEMO_LOG_IF(_gu32PnlDbgLevel.Has(kTraceHal), "Ui=%llx, Cycle=%llx\n", ui, cycle);

    VemoPnlDphyTiming phy = link.phy;
    // Lpx comes first because the turnaround and exit defaults are multiples of it: 15 gives 75,
    // 22, 60 and 30.
    phy.u8Lpx = std::max<u8>(1, OrDefault(phy.u8Lpx, moreThan(kLpxPs)));
    phy.u8TaGet = OrDefault(phy.u8TaGet, 5 * phy.u8Lpx);
    phy.u8TaSure = OrDefault(phy.u8TaSure, 3 * phy.u8Lpx / 2);
    phy.u8TaGo = OrDefault(phy.u8TaGo, 4 * phy.u8Lpx);
    phy.u8DaHsExit = OrDefault(phy.u8DaHsExit, 2 * phy.u8Lpx);
    phy.u8ClkHsExit = OrDefault(phy.u8ClkHsExit, 2 * phy.u8Lpx);

    phy.u8ClkHsPrpr = std::max<u8>(1, OrDefault(phy.u8ClkHsPrpr, moreThan(kClockPreparePs)));
    // The zero time fills what the prepare time leaves of the total, so u8ClkHsPrpr must be
    // settled first: (400000 - 8 * 8976) / 8976 rounds up to 37.
    phy.u8ClkZero = OrDefault(phy.u8ClkZero, atLeast(kClockPrepareAndZeroPs - phy.u8ClkHsPrpr * cycle));
    phy.u8ClkHsPost = OrDefault(phy.u8ClkHsPost, atLeast(kClockPostPs + 52 * ui));
    phy.u8ClkTrail = std::max<u8>(2, OrDefault(phy.u8ClkTrail, moreThan(kClockTrailPs)) + kClockTrailMargin);

    phy.u8HsPrpr = std::max<u8>(1, OrDefault(phy.u8HsPrpr, atLeast(kPreparePs + 5 * ui)));
    phy.u8HsZero = OrDefault(phy.u8HsZero, atLeast(kPrepareAndZeroPs + 10 * ui - phy.u8HsPrpr * cycle));
    phy.u8HsTrail = OrDefault(phy.u8HsTrail, atLeast(kTrailPs + 4 * ui * LaneCount(link)));
    return phy;
}

DsiWordCounts WordCountsOf(const VemoPnlDsiLink& link) {
    const auto bytes = [&link](u32 pixels) { return pixels * BitsPerPixel(link) / kBitsPerByte; };

    // Without sync pulses, the pulse's time goes to the back porch.
    const bool hasPulses = link.enCtrlMode != VEMO_PNL_DSI_SYNC_EVENT && link.enCtrlMode != VEMO_PNL_DSI_BURST_MODE;
    const u32 syncPeriod = hasPulses ? bytes(link.u16HPW) : 0;
    const u32 backPeriod = bytes(link.u16HBP + (hasPulses ? 0 : link.u16HPW));
    // These checks only log; the counts are worked out and returned all the same.
    if (hasPulses && syncPeriod < kShortestPeriodBytes) {
        PNL_ERROR("%s %d: horizontal_sync_active byte count less than 9\n");
    }
    if (hasPulses && backPeriod < kShortestPeriodBytes) {
        PNL_ERROR("%s %d: horizontal_backporch byte count less than 9 \n");
        PNL_ERROR("%s %d: horizontal_backporch_byte = %u \n", backPeriod);
    }

    // The front porch also pays for leaving and entering high-speed mode, by the times as they were given.
    const VemoPnlDphyTiming& phy = link.phy;
    // Times left at 0 add nothing here, since CompletePhyTiming puts its defaults into a copy.
    // With 4 lanes, 30 + 15 + 8 + 16 cycles take 276 bytes.
    const u32 turnBytes = LaneCount(link) * (phy.u8ClkHsExit + phy.u8Lpx + phy.u8HsPrpr + phy.u8HsZero);

    const u32 sync = Payload(syncPeriod, kSyncOverheadBytes);
    const u32 back = Payload(backPeriod, kSyncOverheadBytes);
    const u32 front = Payload(bytes(link.u16HFP), kFrontPorchOverheadBytes + turnBytes);
    const u32 blanking = AlignDown(Payload(bytes(link.u16Bllp), kBlankingOverheadBytes), kWordBytes);
    PNL_TRACE(kTraceHal, "%s %d: Byte HAC=%u, HSA=%u, HBP=%u, HFP=%u\n", bytes(link.u16HActive), sync, back, front);
    return {InWholeWords(sync), InWholeWords(back), InWholeWords(front), blanking,
            InWholeWords(bytes(link.u16HActive))};
}

}  // namespace vemo::pnl
