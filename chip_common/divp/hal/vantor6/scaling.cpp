// The polyphase stage (HVSP) reduces by four at most, so the DDA before it takes what is beyond that.
#include "base/math.h"
#include "divp/hal/vantor6/steps.h"

namespace vemo::divp {
namespace {

using namespace vpe;

constexpr u32 kStrongestHvspReduction = 4;
constexpr u32 kDdaOne = 1 << 12;
constexpr u32 kHvspOne = 1 << 20;
constexpr u64 kSramFilterAbove = 0x17FDA8;  // just under 1.5

// In pixels: the line buffers as they are and joined, and what the DDA can hold while it reduces the height.
constexpr u32 kNarrowLine = 2048;
constexpr u32 kWideLine = 4096;
constexpr u32 kDdaLine = 1024;

constexpr Setting kDitherAndThresholds{hvsp::kHorizontal.dither.reg, 0xFFF0};
constexpr Flag kFilterEnable = FlagAt(0xA2, 3);

struct Size {
    u32 width;
    u32 height;
};

constexpr Size DdaTarget(const Stage& whole) {
    const u32 width = whole.horizontal.input;
    const u32 height = whole.vertical.input;
    const u32 widest = kStrongestHvspReduction * whole.horizontal.output;
    const u32 tallest = kStrongestHvspReduction * whole.vertical.output;
    if (height > tallest) {
        return {std::min({kDdaLine, width, widest}), tallest};
    }
    if (width > kWideLine || width > widest) {
        const u32 line = whole.horizontal.output <= kNarrowLine ? kNarrowLine : kWideLine;
        return {std::min({line, width, widest}), height};
    }
    return {width, height};
}

// The longest length up to the target for which the DDA's ratio ends on the last input pixel; else the target.
constexpr u32 FitToDda(u32 input, u32 target) {
    if (target == input) {
        return input;
    }
    for (u32 length = target; length > 0; --length) {
        const u32 lastStep = kDdaOne * length - 1;
        if (lastStep / input != lastStep / (input - 1)) {
            return length;
        }
    }
    return target;
}

constexpr Scaling PlanDda(u16 input, u32 target, u32 forced) {
    const u16 output = static_cast<u16>(forced != 0 ? forced : FitToDda(input, target));
    return {input, output, DivRoundUp(kDdaOne * output, input)};
}

Scaling PlanHvsp(u16 input, u16 output) {
    return {input, output, MulDiv(input, kHvspOne, output)};
}

constexpr FilterMode ModeOf(const Scaling& scaling, bool mayUseSram) {
    if (!scaling.IsOn()) {
        return FilterMode::Off;
    }
    return mayUseSram && scaling.ratio > kSramFilterAbove ? FilterMode::FromSram : FilterMode::Linear;
}

// Joined line buffers leave too few lines for the vertical filter of the SRAM.
constexpr FilterModes PlanFilters(const Stage& stage) {
    const bool wide = stage.horizontal.input > kNarrowLine;
    return {
        .ratioThreshold = kSramFilterAbove,
        .wideLines = wide,
        .lumaHorizontal = ModeOf(stage.horizontal, true),
        .chromaHorizontal = ModeOf(stage.horizontal, false),
        .lumaVertical = ModeOf(stage.vertical, !wide),
        .chromaVertical = ModeOf(stage.vertical, false),
    };
}

constexpr Setting DdaRatio(const hvsp::Axis& axis, const Scaling& scaling) {
    return axis.ddaEnable(scaling.IsOn()) | axis.ddaFactor(scaling.IsOn() ? static_cast<u32>(scaling.ratio) : 0);
}

void _HAL_DIVP_SetDda(Writer::Registers bank, const Stage& stage) {
    DIVP_TRACE_STEP();
    bank.Set(hvsp::kHorizontal.ddaInput, stage.horizontal.input);
    bank.Set(hvsp::kVertical.ddaInput, stage.vertical.input);
    bank.Set(hvsp::kHorizontal.ddaOutput, stage.horizontal.output);
    bank.Set(hvsp::kVertical.ddaOutput, stage.vertical.output);
    bank.Set(DdaRatio(hvsp::kHorizontal, stage.horizontal));
    bank.Set(DdaRatio(hvsp::kVertical, stage.vertical));
}

void SetFactor(Writer::Registers bank, const hvsp::Axis& axis, const Scaling& scaling) {
    const u32 factor = scaling.IsOn() ? static_cast<u32>(scaling.ratio) : 0;
    bank.Set(axis.factor.Low(), factor);
    bank.Set(axis.factor.High()(factor >> 16) | axis.enable(scaling.IsOn()));
}

void _HAL_DIVP_SetHvsp(Writer::Registers bank, const Stage& stage) {
    DIVP_TRACE_STEP();
    bank.Set(hvsp::kHorizontal.input, stage.horizontal.input);
    bank.Set(hvsp::kVertical.input, stage.vertical.input);
    bank.Set(hvsp::kHorizontal.output, stage.horizontal.output);
    bank.Set(hvsp::kVertical.output, stage.vertical.output);
    bank.Set(kDitherAndThresholds);
    bank.Set(kFilterEnable, true);
    SetFactor(bank, hvsp::kHorizontal, stage.horizontal);
    SetFactor(bank, hvsp::kVertical, stage.vertical);
}

constexpr Setting Filters(const hvsp::Axis& axis, FilterMode luma, FilterMode chroma) {
    return axis.lumaFilter(luma != FilterMode::Off) | axis.lumaFromSram(luma == FilterMode::FromSram) |
           axis.chromaFilter(Raw(chroma)) | axis.secondSram(false);
}

void _HAL_DIVP_SetHvspCfg(Writer::Registers bank, const FilterModes& modes) {
    DIVP_TRACE_STEP();
    // Of each direction's two option bits, the lower is left as it is.
    constexpr Setting kNoOptions{hvsp::kWideLines.reg, 0, 0x2020};
    bank.Set(Filters(hvsp::kHorizontal, modes.lumaHorizontal, modes.chromaHorizontal) |
             Filters(hvsp::kVertical, modes.lumaVertical, modes.chromaVertical) | hvsp::kWideLines(modes.wideLines) |
             kNoOptions);
}

}  // namespace

void _HAL_DIVP_SetScaling(Writer& writer, DivpHalInst& job) {
    DIVP_TRACE_STEP();
    const Stage whole = job.hvsp;
    const Size target = DdaTarget(whole);
    job.dda = {PlanDda(whole.horizontal.input, target.width, gDdaOutW),
               PlanDda(whole.vertical.input, target.height, gDdaOutH)};
    job.hvsp = {PlanHvsp(job.dda.horizontal.output, whole.horizontal.output),
                PlanHvsp(job.dda.vertical.output, whole.vertical.output)};
    job.filters = PlanFilters(job.hvsp);

    const Writer::Registers bank = writer.Hvsp();
    bank.Set(hvsp::kSwapInputChroma, job.input.HasCrFirst());
    _HAL_DIVP_SetDda(bank, job.dda);
    _HAL_DIVP_SetHvsp(bank, job.hvsp);
    _HAL_DIVP_SetHvspCfg(bank, job.filters);
}

}  // namespace vemo::divp
