// Programs a port's crop, DDA and polyphase scaler.
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/builders.h"
#include "vpe/hal/vantor6/filters.h"
#include "vpe/hal/vantor6/input_paths.h"
#include "vpe/hal/vantor6/limits.h"

namespace vemo::vpe {
namespace {

// Writes a finished size plan into the registers of one port. For an output port the picture
// passes the crop, then the DDA, then the polyphase scaler, and each stage is given the size that
// the one before it leaves. A factor of 0 stands for a stage with nothing to do in that direction.
// An input port only gets the picture size, in its rotation or read DMA bank. Afterwards the
// geometry is recorded on the port, where the next size check compares against it.
constexpr const char* kLogTag = "HAL_SCL";

constexpr u32 kFactorHalf = kFactorOne / 2;
constexpr u32 kFactorFourThirds = 0x155556;
constexpr u32 kLargestFactor = 0xFFFFFF;
constexpr PerDirection<u32> kChromaFilter{.vertical = 1, .horizontal = 2};

void SetCrop(const ShadowBank& bank, const Geometry& geometry) {
    bank.Set(crop::kEnable, geometry.crop.enable);
    bank.Set(crop::kSourceWidth, geometry.source.width);
    bank.Set(crop::kSourceHeight, geometry.source.height);
    bank.Set(crop::kX, geometry.crop.x);
    bank.Set(crop::kWidth, geometry.crop.size.width);
    bank.Set(crop::kY, geometry.crop.y);
    bank.Set(crop::kHeight, geometry.crop.size.height);
}

void SetDda(const ShadowBank& bank, const HalSclSizeCfg& config) {
    // A copy, so that the plan keeps its 0 for a direction that the DDA does not scale.
    PerDirection<u32> factors = config.ddaFactor;
    // The vertical half does not run alone.
    if (factors.horizontal == 0 && factors.vertical != 0) {
        // At kDdaOne the lines pass through with their width unchanged.
        factors.horizontal = kDdaOne;
    }
    for (const Direction direction : kDirections) {
        const hvsp::Axis& axis = AxisOf(direction);
        bank.Set(axis.ddaEnable(factors[direction] != 0) | axis.ddaFactor(factors[direction]));
        bank.Set(axis.ddaInput, config.geometry.AfterCrop().Along(direction));
        bank.Set(axis.ddaOutput, config.geometry.afterDda.Along(direction));
    }
}

// Centres the first output pixel on the input pixels that it stands for.
constexpr u32 InitialPhase(u32 factor) {
    // In units of kFactorOne, the phase is half the factor less one half: a factor of 2 gives 0.5,
    // midway between two pixels, and 3 gives 1.0, the middle one of three. Enlarging starts at 0.
    return factor >= kFactorOne ? (factor / 2 - kFactorHalf) & kLargestFactor : 0;
}

// A forced user filter sets the range aside: only the side of kFactorOne on which the factor lies
// counts, and kFactorOne itself is not near unity. Otherwise both ends of the range belong to it.
bool IsNearUnity(u32 factor, const UserFilter& user) {
    if (user.forced) {
        return user.enlarging ? factor > kFactorOne : factor < kFactorOne;
    }
    return factor >= kNearUnityFrom && factor <= kNearUnityUpTo;
}

// With scaling off, the luma and chroma filters and the SRAM choice are cleared, whatever fromSram
// says.
void SetFilterMode(const ShadowBank& bank, Direction direction, bool scaling, bool fromSram) {
    const hvsp::Axis& axis = AxisOf(direction);
    bank.Set(axis.lumaFilter(scaling) | axis.chromaFilter(scaling ? kChromaFilter[direction] : 0) |
             axis.filterOptions(0) | axis.lumaFromSram(scaling && fromSram) | axis.secondSram(false));
    bank.Set(All(axis.dither, scaling));
}

void _HalSclHvspSetScalingFactor(const ShadowBank& bank, Direction direction, u32 factor) {
    // PerDirection holds the vertical member first, so the names must stand in that order.
    static constexpr PerDirection<const char*> kRoutine{"_HalSclHvspSetScalingVeFactor",
                                                        "_HalSclHvspSetScalingHoFacotr"};
    const u32 phase = InitialPhase(factor);
    // Added in 64 bits, so that a huge factor cannot wrap round and escape the message. The
    // message does not stop the programming: both registers are written all the same.
    if (u64{phase} + factor >= kLargestFactor) {
        CamOsPrintf(VEMO_EMERG VEMO_RED("[%s] [%s @ %d] Scale Ratio [0x%x] Overflow\n"), kLogTag, kRoutine[direction],
                    __LINE__, factor);
    }
    bank.Set(AxisOf(direction).factor, factor);
    bank.Set(AxisOf(direction).phase, phase);
}

void SetPolyphase(const HalPort& port, Direction direction, const HalSclSizeCfg& config) {
    const ShadowBank bank = Shadowed(port.ctx, HvspBank(port.index));
    const hvsp::Axis& axis = AxisOf(direction);
    const u32 factor = config.hvspFactor[direction];
    const FilterKind kind = config.geometry.filter.kind;
    const UserFilter& user = UserFilterOf(port.index, direction);

    bank.Set(axis.enable, factor != 0);
    // At any larger factor the mode stays what it was.
    if (factor <= kFactorHalf) {
        // Auto reads the SRAM only for a forced enlarging filter; of the other kinds, Linear alone
        // does without it.
        const bool fromSram = kind == FilterKind::Auto ? user.forced && user.enlarging : kind != FilterKind::Linear;
        // Reached with a factor of 0, which clears the mode, and when enlarging to twice the
        // length or more, such as 540 to 1080 lines.
        SetFilterMode(bank, direction, factor != 0, fromSram);
    }
    bank.Set(axis.strongReduction(factor >= kFactorFourThirds) | axis.nearUnity(IsNearUnity(factor, user)));
    _HalSclHvspSetScalingFactor(bank, direction, factor);
    bank.Set(axis.input, config.geometry.afterDda.Along(direction));
    bank.Set(axis.output, config.geometry.output.Along(direction));

    if (IsOneOf(kind, FilterKind::Auto, FilterKind::Polyphase)) {
        _HalSclHvspSetFilterDynamic(port, direction, factor);
    }
}

// A line that even two buffers cannot hold goes round the scaler.
void _HalSclHvspSetBypassEn(const ShadowBank& bank, u32 port, const HalSclSizeCfg& config) {
    const bool scales = config.hvspFactor.horizontal != 0 || config.hvspFactor.vertical != 0;
    // With a line buffer of 1920 pixels, an unscaled line of 3840 still goes through the scaler
    // and one of 3842 goes round it. Scaling in either direction rules the bypass out.
    bank.Set(hvsp::kBypass, !scales && config.geometry.afterDda.width > 2 * LineBufferPixels(port));
}

// Wide lines leave too few line buffers for the vertical filter of the SRAM.
void SetWideLines(const ShadowBank& bank, bool wide) {
    bank.Set(hvsp::kWideLines, wide);
    if (wide) {
        // Overrides a choice made by SetPolyphase, so this must run after the vertical direction
        // has been programmed.
        bank.Set(hvsp::kVertical.lumaFromSram, false);
    }
}

void SetSize(const ShadowBank& bank, Field<> width, Field<> height, Size size) {
    bank.Set(width, size.width);
    bank.Set(height, size.height);
}

// The rotation input is tested before the read DMA, and an input port with neither gets no write.
void HalSclHwSetSizeConfig(const HalPort& port, const HalSclSizeCfg& config) {
    const Size size = config.geometry.output;
    if (port.IsOutput()) {
        const ShadowBank scaler = Shadowed(port.ctx, HvspBank(port.index));
        SetCrop(Shadowed(port.ctx, CropBank(port.index)), config.geometry);
        SetDda(scaler, config);
        SetPolyphase(port, Direction::Horizontal, config);
        SetPolyphase(port, Direction::Vertical, config);
        _HalSclHvspSetBypassEn(scaler, port.index, config);
        // Lines count as wide beyond one line buffer, while the bypass needs more than two, so a
        // wide line can still be scaled.
        SetWideLines(scaler, config.geometry.afterDda.width > LineBufferPixels(port.index));
        SetSize(Shadowed(port.ctx, WriteDmaBank(port.index)), dma::kWidth, dma::kHeight, size);
    } else if (port.index == kInputPort && port.Input() == HalSclInputMode::Rot) {
        SetSize(Shadowed(port.ctx, kRotationBank), rotation::kWidth, rotation::kHeight, size);
    } else if (port.index == kInputPort && HasReadDma(port.Input())) {
        SetSize(Shadowed(port.ctx, ReadDmaBank(port.Input())), dma::kWidth, dma::kHeight, size);
    }
}

void RecordGeometry(const HalPort& port, const Geometry& geometry) {
    port.Record().geometry = geometry;
    // The names are bound by position and must follow the order of the members in Geometry.
    const auto& [source, crop, afterDda, output, filter] = geometry;
    HAL_TRACE(kTraceDetails, "Port [%d] Src (%d, %d) Crop [%d] (%d, %d, %d, %d)", port.index, source.width,
              source.height, crop.enable, crop.x, crop.y, crop.size.width, crop.size.height);
    HAL_TRACE(kTraceDetails, "Port [%d] Dda (%d, %d) Hvsp (%d, %d) Filter (%d, %p)", port.index, afterDda.width,
              afterDda.height, output.width, output.height, Raw(filter.kind), filter.table);
}

}  // namespace

void _HalSclSetSizeCfg(const HalPort& port, const HalSclSizeCfg& config) {
    HAL_TRACE(kTraceProgramming, "Port [%d] Ctx:0x%p @%llu", port.index, &port.ctx, DrvSclOsGetSystemTimeStamp());
    HalSclHwSetSizeConfig(port, config);
    // Recorded after the programming, because a later plan equal to the record is skipped as
    // nothing to do.
    RecordGeometry(port, config.geometry);
}

}  // namespace vemo::vpe
