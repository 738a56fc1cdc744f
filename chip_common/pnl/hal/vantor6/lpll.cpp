// The panel's clock: the synthesiser, and spread spectrum on top of it.
#include "pnl/lpll.h"

#include "base/math.h"
#include "base/time.h"
#include "pnl/hal/dsi_timing.h"
#include "pnl/hal/log.h"
#include "pnl/hal/sequences.h"
#include "pnl/hal/vantor6/writers.h"

namespace vemo::pnl {
namespace {

// 432 MHz, with 19 fractional bits.
constexpr u32 kReference = 0xD800000;
// The same 432 MHz in kHz and without fractional bits, for the spread spectrum sums.
constexpr u32 kReferenceKhz = 432'000;
constexpr u32 kSpanFractionBits = 17;
// Stands in for the link's own totals unless the real frame size is asked for; at 60 frames a
// second it gives 27,027,000 pixels a second.
constexpr u32 kFixedFramePixels = 450'450;

// Band 0 has the highest rates and the largest gain. Its 16 times kReference is 3,623,878,656,
// which still fits 32 bits.
constexpr u16 u16LoopGain[kNoBand] = {16, 8, 4, 2};
constexpr u16 kParallelDivider = 8;
constexpr u16 kSerialDivider = 1;

// A band takes the rates above the next one's top, up to its own. In serial rates; parallel ones are an eighth.
constexpr u32 kBandTopsHz[kNoBand + 1] = {1'500'000'000, 800'000'000, 400'000'000, 200'000'000, 100'000'000};
// Parallel rates from here up to, but not including, the end of the gap have no band, yet are not
// reported as errors.
constexpr u32 kSilentGapStartHz = 9'000'000;
constexpr u32 kSilentGapEndHz = 9'500'000;

struct BandRegister {
    Reg reg;
    u16 values[kNoBand];
};

// The columns are bands, and the offsets hold for either synthesiser once BankOf has chosen its
// bank.
constexpr BandRegister LPLLSettingTBL[] = {
    {Reg::AtOffset(0x80), {0x2201, 0x2201, 0x2201, 0x2201}}, {Reg::AtOffset(0x82), {0x0420, 0x0420, 0x0420, 0x0420}},
    {Reg::AtOffset(0x84), {0x0041, 0x0042, 0x0043, 0x0083}}, {Reg::AtOffset(0x86), {0x0000, 0x0001, 0x0002, 0x0003}},
    {Reg::AtOffset(0x94), {0x0001, 0x0001, 0x0001, 0x0001}}, {Reg::AtOffset(0x96), {0x0000, 0x0000, 0x0000, 0x0000}},
};
constexpr WideField kSetValue{Reg::AtOffset(0x90)};

// The first synthesiser's only.
constexpr Writer kSkew{0x103388, kHighByte};
constexpr Writer HalPnlSetSscEn{0x10339C, Bit(15)};
constexpr Writer HalPnlSetSscStep{0x10339C, Bits{0, 11}};
constexpr Writer HalPnlSetSscSpan{0x10339E, Bits{0, 13}};

constexpr Bank BankOf(Synthesiser synthesiser) {
    return Bank::Number(synthesiser == Synthesiser::Lpll ? 0x1033 : 0x1037);
}

// Brings both kinds of link to one form. The defaults of one bit and one lane make a parallel
// panel's rate equal to its pixel clock.
struct ClockRequest {
    RateKind kind;
    u64 pixelHz;
    u32 framesPerSecond;
    u32 bitsPerPixel = 1;
    u32 lanes = 1;
};

// Whether the rate is cut to whole MHz before it is multiplied by the loop's divider, or after.
enum class Rounding { BeforeDivider, AfterDivider };

ClockRequest ParallelRequest(u64 pixelHz, u16 horizontalTotal, u16 verticalTotal) {
    const u32 framePixels = u32{horizontalTotal} * verticalTotal;
    // Adding nearly half a frame rounds to the nearest whole rate: 74,250,000 Hz over 1650 by 750
    // gives 60.
    return {RateKind::Parallel, pixelHz, Saturate<u32>(DivU64(pixelHz + (framePixels - 1) / 2, framePixels))};
}

ClockRequest DsiRequest(const VemoPnlDsiLink& link, FrameSize frameSize) {
    u32 framePixels = kFixedFramePixels;
    if (frameSize == FrameSize::Real) {
        framePixels = u32{HorizontalTotal(link)} * VerticalTotal(link);
        PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: H(%d %d %d %d %d) V(%d %d %d %d %d) Fps:%d,\n", HorizontalTotal(link),
                  link.u16HFP, link.u16HPW, link.u16HBP, link.u16HActive, VerticalTotal(link), link.u16VFP, link.u16VPW,
                  link.u16VBP, link.u16VActive, link.u16Fps);
    }
    // The frame is widened before the product so that it cannot overflow 32 bits. Totals of 820 by
    // 1300 at 60 frames a second give 63,960,000 pixels a second.
    return {RateKind::Serial, u64{framePixels} * link.u16Fps, link.u16Fps, BitsPerPixel(link), LaneCount(link)};
}

// A parallel RGB panel beside a DSI one leaves the first synthesiser to that.
bool __HalPnlIfIsDispPll(const PnlCtxEntry& instance) {
    // Context 0 looks at context 1, and any other context looks at 0.
    const PnlCtxEntry* other = DrvPnlCtxGet(instance.s16CtxId == 0 ? 1 : 0);
    return instance.pVemoCtx->enLinkType == kLinkTtl && other != nullptr && other->pVemoCtx->enLinkType == kLinkMipiDsi;
}

// Worked out anew on each call, so the set value is read back from the synthesiser that received
// it only while both panels keep their link types.
Synthesiser SynthesiserOf(const PnlCtxEntry& instance) {
    return __HalPnlIfIsDispPll(instance) ? Synthesiser::DisplayPll : Synthesiser::Lpll;
}

// Finds the band, then divides the scaled reference by the rate in MHz. 63,960,000 pixels of 24
// bits on 4 lanes make 383,760,000 a lane: band 2, gain 4, divider 1, so 905,969,664 / 383 =
// 2,365,456 is the set value.
void Synthesise(PnlCtxEntry& instance, const ClockRequest& request, Rounding rounding) {
    PnlHalCtx& state = *instance.pHalCtx;
    const u64 rate = DivU64(request.pixelHz * request.bitsPerPixel, request.lanes);
    // The frame rate and clock rate are stored before the range check, so they change even when no
    // band fits; the gain and divider then keep their old values.
    state.u32Fps = request.framesPerSecond;
    state.u32Rate = Saturate<u32>(rate);
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: DclKhz:%llu, Lane:%d, Bps:%d\n", request.pixelHz, request.lanes,
              request.bitsPerPixel);

    u16 band;
    if (!HalPnlGetLpllIdx(state.u32Rate, band, request.kind)) {
        PNL_ERROR("%s %d, DCLK Out of Range:%llu\n", rate);
    }
    // Tested apart from the lookup's answer, because the silent gap answers true with no band to
    // program.
    if (band == kNoBand) {
        return;
    }
    state.u16LoopGain = HalPnlGetLpllGain(band);
    state.u16LoopDiv = HalPnlGetLpllDiv(band, request.kind);
    const bool early = rounding == Rounding::BeforeDivider;
    const u32 dividend = kReference * state.u16LoopGain / (early ? state.u16LoopDiv : 1);
    // Rounding matters for parallel clocks. At 74.25 MHz, band 1, cutting early divides by 74 and
    // gives 3,060,708; cutting late divides by 594 and gives 3,050,402, which keeps the quarter
    // MHz.
    const u32 divisor = state.u32Rate * (early ? 1 : state.u16LoopDiv) / kHzPerMhz;
    const Synthesiser synthesiser = SynthesiserOf(instance);
    PNL_TRACE(
        kTraceHal,
        "[HALPNL]%s %d:: Idx:%d, LoopGain:%d, LoopDiv:%d, fps=%u, dclk=%u, Divden:0x%x, Divisor:0x%x, LpllSe:0x%x, "
        "bDispPll:%d\n",
        band, state.u16LoopGain, state.u16LoopDiv, state.u32Fps, state.u32Rate, dividend, divisor, dividend / divisor,
        synthesiser == Synthesiser::DisplayPll);
    HalPnlDumpLpllSetting(band, synthesiser);
    HalPnlSetLpllSet(dividend / divisor, synthesiser);
}

void __HalPnlIfSetSscConfig(const HalPnlSscConfig& ssc) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: En:%d, Modulation:%d, Deviation:%d, Span:0x%x, Step:0x%x\n", ssc.bEn,
              ssc.u16Modulation, ssc.u16Deviation, ssc.u16Span, ssc.u16Step);
    // Step and span are written below even when spreading is switched off.
    HalPnlSetSscEn(ssc.bEn != 0);
    HalPnlSetSscStep(ssc.u16Step);
    HalPnlSetSscSpan(ssc.u16Span);
}

// Leaves the enable bit to the caller.
void __HalPnlIfSetSscConfigEx(u16 step, u16 span) {
    PNL_TRACE(kTraceHal, "[HALPNL]%s %d:: Span:0x%x, Step:0x%x\n", span, step);
    HalPnlSetSscStep(step);
    HalPnlSetSscSpan(span);
}

}  // namespace

bool HalPnlGetLpllIdx(u32 rateHz, u16& band, RateKind kind) {
    // The divider depends on the kind alone for any real band, so band 0 stands for all of them.
    const u32 divider = HalPnlGetLpllDiv(0, kind);
    for (band = 0; band < kNoBand; ++band) {
        // The top belongs to the band and the bottom to the next one: a parallel 100 MHz is band
        // 1, and 12.5 MHz has none. When nothing matches, band is left at kNoBand.
        if (rateHz <= kBandTopsHz[band] / divider && rateHz > kBandTopsHz[band + 1] / divider) {
            return true;
        }
    }
    return kind == RateKind::Parallel && rateHz >= kSilentGapStartHz && rateHz < kSilentGapEndHz;
}

u16 HalPnlGetLpllGain(u16 band) {
    return band < kNoBand ? u16LoopGain[band] : 1;
}

u16 HalPnlGetLpllDiv(u16 band, RateKind kind) {
    return band < kNoBand && kind == RateKind::Parallel ? kParallelDivider : kSerialDivider;
}

// The band indexes the table unchecked, so it must be below kNoBand; Synthesise returns earlier
// otherwise.
void HalPnlDumpLpllSetting(u16 band, Synthesiser synthesiser) {
    for (const BandRegister& entry : LPLLSettingTBL) {
        BankOf(synthesiser).Write(entry.reg, entry.values[band]);
    }
}

void HalPnlSetLpllSet(u32 setValue, Synthesiser synthesiser) {
    BankOf(synthesiser).Set(kSetValue, setValue);
}

u32 HalPnlGetLpllSet(Synthesiser synthesiser) {
    return BankOf(synthesiser).Get(kSetValue);
}

void HalPnlSetLpllSkew(u16 skew) {
    kSkew(skew);
}

void __HalPnlIfSetLpllConfig(PnlCtxEntry& instance, FrameSize frameSize) {
    const PnlVemoCtx& stored = *instance.pVemoCtx;
    const HalPnlParamConfig& param = stored.stParam;
    if (stored.enLinkType == kLinkMipiDsi) {
        if (stored.hasMipiDsi) {
            Synthesise(instance, DsiRequest(stored.stMipiDsi.link, frameSize), Rounding::BeforeDivider);
        }
    } else if (stored.hasParam) {
        // u16Dclk is in MHz here, while the unified configuration's u32Dclk is passed on as Hz.
        Synthesise(instance, ParallelRequest(u64{param.u16Dclk} * kHzPerMhz, param.u16HTotal, param.u16VTotal),
                   Rounding::BeforeDivider);
    } else {
        PNL_ERROR("%s %d, ParamConfig or MipiDisConfig not Init\n");
    }
}

void __HalPnlIfSetUnifiedLpllConfig(PnlCtxEntry& instance) {
    const HalPnlUnifiedParamConfig& config = *instance.pHalUnifiedCtx;
    const ClockRequest request =
        config.enLinkType == kLinkMipiDsi
            ? DsiRequest(config.dsi.link, FrameSize::Real)
            : ParallelRequest(config.timing.u32Dclk, config.timing.u16HTotal, config.timing.u16VTotal);
    Synthesise(instance, request, Rounding::AfterDivider);
}

// Needs the set value already programmed, since it reads it back. With 2,365,456, modulation 30
// and deviation 10, the span is (14,400 << 17) / 2,365,456 = 797 and the step is about 23,654 /
// 797 = 29. With a zero set value or span it answers false and leaves ssc as it was.
bool ComputeSpreadSpectrum(const PnlCtxEntry& instance, HalPnlSscConfig& ssc) {
    constexpr u32 kDeviationScale = 1000;
    const u32 setValue = HalPnlGetLpllSet(SynthesiserOf(instance));
    const u32 span = setValue != 0 ? (kReferenceKhz / ssc.u16Modulation << kSpanFractionBits) / setValue : 0;
    if (span == 0) {
        return false;
    }
    ssc.u16Span = static_cast<u16>(span);
    ssc.u16Step = static_cast<u16>(DivU64(MulDiv(setValue, ssc.u16Deviation, kDeviationScale), span));
    return true;
}

// Writes the stored step and span as they are, without computing them.
void _HalPnlIfSetSscConfig(PnlCtxEntry& instance) {
    __HalPnlIfSetSscConfig(instance.pVemoCtx->stSsc);
}

void SetUnifiedSpreadSpectrum(const HalPnlUnifiedParamConfig& config) {
    // When the flag is off, only the enable bit changes, and the old step and span stay in place.
    HalPnlSetSscEn(config.flags.bSscFlag != 0);
    if (config.flags.bSscFlag) {
        __HalPnlIfSetSscConfigEx(config.u16SscStep, config.u16SscSpan);
    }
}

}  // namespace vemo::pnl
