// The noise filters and the edge enhancement have no dividers, so they are given the slopes of their curves.
#include <algorithm>

#include "ispalgo/iq/hal/vantor6/setters.h"
#include "ispalgo/iq/hal/writer.h"
#include "ispalgo/iq/triggers.h"

namespace vemo::iq {
namespace {

using Thresholds = std::array<u8, 2>;

// The full swing of a ramp.
constexpr s32 kRampTop = 4096;

// A ramp whose thresholds meet or cross is a step.
s32 RampSlope(s32 rise, s32 from, s32 to) {
    // Thresholds 10 and 26 with a rise of 4096 give 256 per unit; 26 and 10 give the full 4096 in
    // one unit.
    return rise / std::max(to - from, 1);
}

// Uses the thresholds as their register fields hold them, so that the slope fits the ramp the
// block sees.
s32 RampSlope(s32 rise, Item item, const Thresholds& thresholds) {
    return RampSlope(rise, AsWritten(item, thresholds[0]), AsWritten(item, thresholds[1]));
}

// Only the bits in kThreshold count; higher bits of the tuned byte are left out of the slope.
s32 SaturationSlope(const Thresholds& thresholds) {
    constexpr Bits kThreshold{0, 6};
    return RampSlope(kRampTop, kThreshold.Get(thresholds[0]), kThreshold.Get(thresholds[1]));
}

// Starts the 3DNR's history anew.
constexpr Flag kNr3dStart{Reg::AtIndex(4), Bit(0)};

// The 3DNR's noise estimator, in bank Dnr1. It is not tuned.
constexpr Setting kEstimatorSetUp[] = {
    {Reg::AtIndex(0), 0xF800, 0xFF1F}, {Reg::AtIndex(1), 0x0004, 0x001F}, {Reg::AtIndex(2), 0x0FFF, 0x0FFF},
    {Reg::AtIndex(3), 0x0020, 0x003F}, {Reg::AtIndex(4), 0x020F, 0x0F0F}, {Reg::AtIndex(86), 0x000C, 0x001F},
};

// Equal fields that follow each other, reached from the first with Next(i).
struct FieldRun {
    Field<> first;
    u32 count;
};
constexpr Bits kNoiseLevel{0, 13};
constexpr FieldRun kEstimatorLevels[] = {{{Reg::AtIndex(5), kNoiseLevel}, 12}, {{Reg::AtIndex(26), kNoiseLevel}, 60}};
constexpr u32 kStartingNoiseLevel = 32;

constexpr Reg kEstimatorBinBounds = Reg::AtIndex(87);  // two to a register
constexpr u8 kBinBounds[] = {1, 3, 5, 7, 10, 14, 20, 28, 40, 64, 112};

constexpr Field<> kEstimatorStepX{Reg::AtIndex(112), Bits{0, 4}};
constexpr Field<> kEstimatorStepY{Reg::AtIndex(112), Bits{8, 12}};

// Apart from the step, which depends on the frame's width, all of this is constant. It is written
// again on each run of the 3DNR's setter.
void SetUpEstimator(ImageBank bank, u32 frameWidth) {
    bank.Play(kEstimatorSetUp);
    for (const FieldRun& run : kEstimatorLevels) {
        for (u32 i = 0; i < run.count; ++i) {
            bank.Set(run.first.Next(i), kStartingNoiseLevel);
        }
    }
    // Even entries go to the low byte and odd ones to the high byte. With eleven bounds, the sixth
    // register gets only its low byte.
    for (u32 i = 0; i < std::size(kBinBounds); ++i) {
        bank.Set(Field<>{kEstimatorBinBounds.Next(i / 2), i % 2 == 0 ? kLowByte : kHighByte}, kBinBounds[i]);
    }

    constexpr u32 kWidestForFineStep = 3000;
    constexpr u32 kFineStep = 9;
    constexpr u32 kCoarseStep = 12;
    // A width of exactly 3000 still gets the fine step.
    const u32 step = frameWidth <= kWidestForFineStep ? kFineStep : kCoarseStep;
    bank.Set(kEstimatorStepX(step) | kEstimatorStepY(step));
}

// The start bit must be in exactly one image, so raising it asks for another.
void PulseStart(IqContext& ctx, ImageBank bank) {
    // nr3dStarted remembers that the pulse has been given, so later runs write 0 and the requested
    // run clears the bit.
    const bool start = !ctx.writer.nr3dStarted && ctx.blocks.nr3d.current.IQ_NR3D_STR != 0;
    bank.Set(kNr3dStart, start);
    if (start) {
        ctx.writer.nr3dStarted = true;
        RequestBlock(ctx, ENU_NR3D);
    }
}

}  // namespace

void IspRegSetBNR(IqContext& ctx, Image image) {
    constexpr s32 kSlopeOne = 256;
    constexpr s32 kMaxSlope = 65535;
    const BnrRecord& record = ctx.blocks.bnr.current;
    // Unlike RampSlope, a run of zero gives a flat line here, and a negative run keeps its sign.
    // Counts 2 and 10 with a rise of 32 give 32 * 256 / 8 = 1024.
    const s32 run = record.IQ_BNR_WEICNT_TH[1] - record.IQ_BNR_WEICNT_TH[0];
    const s32 rise =
        AsWritten(IQ_BNR_WEICNT_Y, record.IQ_BNR_WEICNT_Y[1]) - AsWritten(IQ_BNR_WEICNT_Y, record.IQ_BNR_WEICNT_Y[0]);
    image.Put(IQ_BNR_WEICNT_SLOPE, run == 0 ? 0 : std::clamp(rise * kSlopeOne / run, -kMaxSlope, kMaxSlope));
}

void IspRegSetNR3D(IqContext& ctx, Image image) {
    constexpr s32 kContrastTop = 256;
    const Nr3dRecord& record = ctx.blocks.nr3d.current;
    // The two AR ramps fall from the top as their input grows, hence the negative rise; the PR
    // ramps below go up.
    image.Put(IQ_NR3D_AR_MOT_SLOPE, RampSlope(-kRampTop, IQ_NR3D_AR_MOT_TH, record.IQ_NR3D_AR_MOT_TH));
    image.Put(IQ_NR3D_AR_LUMA_SLOPE, RampSlope(-kRampTop, IQ_NR3D_AR_LUMA_TH, record.IQ_NR3D_AR_LUMA_TH));
    image.Put(IQ_NR3D_PR_MOT_SLOPE, RampSlope(kRampTop, IQ_NR3D_PR_MOT_TH, record.IQ_NR3D_PR_MOT_TH));
    image.Put(IQ_NR3D_PR_CONTRAST_SLOPE,
              RampSlope(kContrastTop, IQ_NR3D_PR_CONTRAST_TH, record.IQ_NR3D_PR_CONTRAST_TH));
    // Overrides the tuned value that the items have just put there, so it must come after them.
    // Once the lines are in order again, the next run's items bring the tuned value back.
    if (ctx.orientation.ReordersLines()) {
        image.Put(IQ_NR3D_PR_EN, 1);
    }
    PulseStart(ctx, image[BankId::Dnr0]);
    SetUpEstimator(image[BankId::Dnr1], ctx.input->width);
}

void IspRegSetSpikeNR(IqContext& ctx, Image) {
    struct Point {
        s32 x;
        s32 y;
    };
    constexpr s32 kSlopeOne = 1024;
    constexpr Point kCurveEnd{600, 1024};

    const SpikeNrRecord& record = ctx.blocks.spikeNr.current;
    // The slopes are worked out in a local array of the record's type and written from there; the
    // record itself stays as it was.
    decltype(record.IQ_SpikeNR_BLEND_SLOPE) slopes;
    Point from{0, 0};
    for (u32 i = 0; i < slopes.size(); ++i) {
        // The curve starts at the origin, passes through the tuned knots and ends at kCurveEnd,
        // which serves each segment that has no knot of its own.
        Point to = kCurveEnd;
        if (i < record.IQ_SpikeNR_BLEND_IN.size()) {
            to = {AsWritten(IQ_SpikeNR_BLEND_IN, record.IQ_SpikeNR_BLEND_IN[i]),
                  AsWritten(IQ_SpikeNR_BLEND_OUT, record.IQ_SpikeNR_BLEND_OUT[i])};
        }
        // Two knots at the same x would divide by zero, so that segment is flat. A first knot at
        // (100, 50) gives 50 * 1024 / 100 = 512.
        slopes[i] = to.x == from.x ? 0 : (to.y - from.y) * kSlopeOne / (to.x - from.x);
        from = to;
    }
    WriteRegs(*ctx.shadow, &slopes, IQ_SpikeNR_BLEND_SLOPE);
}

void IspRegSetYEE(IqContext& ctx, Image image) {
    image.Put(IQ_YEE_EE_SAT_SLOPE, SaturationSlope(ctx.blocks.yee.current.IQ_YEE_EE_SAT_TH));
}

void IspRegSetGNR(IqContext& ctx, Image image) {
    image.Put(IQ_GNR_STR_BY_SAT_SLOPE, SaturationSlope(ctx.blocks.gnr.current.IQ_GNR_STR_BY_SAT_TH));
}

}  // namespace vemo::iq
