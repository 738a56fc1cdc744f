// The filters from which the auto-focus engine takes its measures of sharpness.
#include "isp/hal/focus.h"
#include "isp/hal/vantor6/fields.h"
#include "isp/hal/vantor6/handle.h"
#include "isp/hal/vantor6/signed_fields.h"

namespace vemo::isp {
namespace {

constexpr Bits kSample = LowBits(10);

// af_stats
constexpr Field<> kRedWeight{Offset(0x04), kLowByte};
constexpr Field<> kFirstGreenWeight{Offset(0x04), kHighByte};
constexpr Field<> kSecondGreenWeight{Offset(0x06), kLowByte};
constexpr Field<> kBlueWeight{Offset(0x06), kHighByte};
constexpr Flag kLumaClip{Offset(0x08), Bit(7)};
constexpr Flag kSobelSquare[] = {{Offset(0x08), Bit(8)}, {Offset(0x08), Bit(9)}};
constexpr Flag kIirSquare[] = {{Offset(0x08), Bit(11)}, {Offset(0x08), Bit(12)}};
constexpr Field<> kLumaThreshold{Offset(0xCC), kSample};
constexpr Row kThresholds{{Offset(0xD0), kSample}};
constexpr Row kSquareSteps{{Offset(0xD8), LowBits(4)}, kNibbles};
constexpr Row kSquareValues{{Offset(0xDE), LowBits(13)}};

struct MainFilterFields {
    Field<> inputLowClip;  // the high clip follows each
    Reg coefficients;
    Field<> outputLowClip;
};
constexpr MainFilterFields kMainFilters[] = {
    {{Offset(0x0A), kSample}, Offset(0x0E), {Offset(0x18), kSample}},
    {{Offset(0x9C), kSample}, Offset(0xA0), {Offset(0xAA), kSample}},
};

// af_filter
constexpr Flag kYMapEnable[] = {{Offset(0x00), Bit(0)}, {Offset(0x00), Bit(4)}};
constexpr Field<> kYMapLumaSource{Offset(0x00), Bit(8)};
constexpr Row kExtraEnables{{Offset(0x06), Bit(0)}, kNibbles};
constexpr Row kLdgEnables{{Offset(0x08), Bit(0)}, kNibbles};
constexpr Reg kExtraCoefficients[] = {Offset(0x10), Offset(0x1A), Offset(0x24), Offset(0x2E)};
constexpr Row kYMapSteps{{Offset(0x42), LowBits(4)}, kNibbles};
constexpr Row kYMapPoints{{Offset(0x46), kSample}};

struct PreFilterFields {
    Field<> enable;
    Row taps;
    Field<> shift;
};
constexpr PreFilterFields kPreFilters[] = {
    {{Offset(0x02), Bit(0)}, {{Offset(0x58), LowBits(2)}, kNibbles}, {Offset(0x5A), LowBits(2)}},
    {{Offset(0x02), Bit(4)}, {{Offset(0x5C), LowBits(2)}, kNibbles}, {Offset(0x5E), LowBits(2)}},
};

struct LdgFields {
    Row luma;
    Row gains;
    Row slopes;
};
constexpr LdgFields kLdgCurves[] = {
    {{{Offset(0x80), kSample}}, {{Offset(0x8C), kLowByte}, kBytes}, {{Offset(0x92), LowBits(12)}}},
    {{{Offset(0xA0), kSample}}, {{Offset(0xAC), kLowByte}, kBytes}, {{Offset(0xB2), LowBits(12)}}},
};

// An IIR stage has a register for each coefficient, in this order.
struct Coefficient {
    u16 IspAfIir::*value;
    u8 bits;
};
constexpr Coefficient kCoefficients[] = {
    {&IspAfIir::a0, 10}, {&IspAfIir::a1, 11}, {&IspAfIir::a2, 10}, {&IspAfIir::b1, 8}, {&IspAfIir::b2, 8}};

void SetIir(IspBank bank, Reg reg, const IspAfIir& iir) {
    for (const auto& [value, bits] : kCoefficients) {
        bank.Set(Field<>{reg, LowBits(bits)},
                 int_to_twos_complement(iir.*value, SignedForm::SignMagnitude, bits, bits));
        reg = reg.Next();
    }
}

IspAfIir GetIir(IspBank bank, Reg reg) {
    IspAfIir iir{};
    for (const auto& [value, bits] : kCoefficients) {
        const u32 raw = bank.Get(Field<>{reg, LowBits(bits)});
        iir.*value = static_cast<u16>(twos_complement_to_int(raw, SignedForm::SignMagnitude, bits, bits));
        reg = reg.Next();
    }
    return iir;
}

constexpr Setting Both(const Flag (&flags)[2], bool on) {
    return flags[0](on) | flags[1](on);
}

// In 1/256 of a gain step for each luma step.
constexpr s32 Slope(const IspAfLdgCurve& curve, u32 segment) {
    constexpr s32 kSlopeOne = 256;
    const s32 rise = curve.gain[segment + 1] - curve.gain[segment];
    const s32 run = curve.luma[segment + 1] - curve.luma[segment];
    return run != 0 ? rise * kSlopeOne / run : 0;
}

}  // namespace

void ISP_AF_SetYParam(IspHalHandle& hal, const IspAfYParam& weights) {
    hal.af_stats.Set(kRedWeight(weights.r) | kFirstGreenWeight(weights.g));
    hal.af_stats.Set(kSecondGreenWeight(weights.g) | kBlueWeight(weights.b));
}

IspAfYParam ISP_AF_GetYParam(IspHalHandle& hal) {
    const auto weight = [&](Field<> field) { return static_cast<u8>(hal.af_stats.Get(field)); };
    return {weight(kRedWeight), weight(kFirstGreenWeight), weight(kBlueWeight)};
}

s32 ISP_AF_SetFilterAttr(IspHalHandle& hal, const IspAfFilterAttr* attr) {
    if (attr == nullptr) {
        return -1;
    }
    for (u32 n = 0; n < std::size(kMainFilters); ++n) {
        const MainFilterFields& fields = kMainFilters[n];
        const IspAfMainFilter& filter = attr->main[n];
        SetIir(hal.af_stats, fields.coefficients, filter.iir);
        hal.af_stats.Set(fields.inputLowClip, filter.inputLowClip);
        hal.af_stats.Set(fields.inputLowClip.Next(), filter.inputHighClip);
        hal.af_stats.Set(fields.outputLowClip, filter.outputLowClip);
        hal.af_stats.Set(fields.outputLowClip.Next(), filter.outputHighClip);
    }
    for (u32 n = 0; n < std::size(kExtraCoefficients); ++n) {
        hal.af_filter.Set(kExtraEnables[n], attr->extra[n].enable);
        SetIir(hal.af_filter, kExtraCoefficients[n], attr->extra[n].iir);
    }
    return 0;
}

s32 ISP_AF_GetFilterAttr(IspHalHandle& hal, IspAfFilterAttr* attr) {
    if (attr == nullptr) {
        return -1;
    }
    for (u32 n = 0; n < std::size(kMainFilters); ++n) {
        const MainFilterFields& fields = kMainFilters[n];
        IspAfMainFilter& filter = attr->main[n];
        filter.iir = GetIir(hal.af_stats, fields.coefficients);
        filter.inputLowClip = hal.af_stats.Get(fields.inputLowClip);
        filter.inputHighClip = hal.af_stats.Get(fields.inputLowClip.Next());
        filter.outputLowClip = hal.af_stats.Get(fields.outputLowClip);
        filter.outputHighClip = hal.af_stats.Get(fields.outputLowClip.Next());
    }
    for (u32 n = 0; n < std::size(kExtraCoefficients); ++n) {
        attr->extra[n].enable = hal.af_filter.Get(kExtraEnables[n]);
        attr->extra[n].iir = GetIir(hal.af_filter, kExtraCoefficients[n]);
    }
    return 0;
}

s32 ISP_AF_SetFilterSq(IspHalHandle& hal, const IspAfFilterSq* square) {
    if (square == nullptr) {
        return -1;
    }
    const IspBank bank = hal.af_stats;
    bank.Set(kLumaClip, square->lumaClipEnable != 0);
    bank.Set(Clamped(kLumaThreshold, square->lumaThreshold));
    bank.Set(Both(kSobelSquare, square->sobelSquareEnable != 0));
    bank.Set(Both(kIirSquare, square->iirSquareEnable != 0));
    SetRowClamped(bank, kThresholds, square->threshold);
    SetRowClamped(bank, kSquareSteps, square->curveStep);
    SetRowClamped(bank, kSquareValues, square->curveValue);
    return 0;
}

s32 ISP_AF_GetFilterSq(IspHalHandle& hal, IspAfFilterSq* square) {
    if (square == nullptr) {
        return -1;
    }
    const IspBank bank = hal.af_stats;
    square->lumaClipEnable = bank.Get(kLumaClip);
    square->lumaThreshold = bank.Get(kLumaThreshold);
    square->sobelSquareEnable = bank.Get(kSobelSquare[0]);
    square->iirSquareEnable = bank.Get(kIirSquare[0]);
    GetRow(bank, kThresholds, square->threshold);
    GetRow(bank, kSquareSteps, square->curveStep);
    GetRow(bank, kSquareValues, square->curveValue);
    return 0;
}

s32 ISP_AF_SetPreFilter(IspHalHandle& hal, const IspAfPreFilter* filter) {
    if (filter == nullptr) {
        return -1;
    }
    for (u32 n = 0; n < std::size(kPreFilters); ++n) {
        hal.af_filter.Set(kPreFilters[n].enable, filter->stage[n].enable);
        SetRow(hal.af_filter, kPreFilters[n].taps, filter->stage[n].tap);
        hal.af_filter.Set(kPreFilters[n].shift, filter->stage[n].shift);
    }
    return 0;
}

s32 ISP_AF_GetPreFilter(IspHalHandle& hal, IspAfPreFilter* filter) {
    if (filter == nullptr) {
        return -1;
    }
    for (u32 n = 0; n < std::size(kPreFilters); ++n) {
        filter->stage[n].enable = hal.af_filter.Get(kPreFilters[n].enable);
        GetRow(hal.af_filter, kPreFilters[n].taps, filter->stage[n].tap);
        filter->stage[n].shift = hal.af_filter.Get(kPreFilters[n].shift);
    }
    return 0;
}

s32 ISP_AF_SetYMap(IspHalHandle& hal, const IspAfYMap* map) {
    if (map == nullptr) {
        return -1;
    }
    hal.af_filter.Set(Both(kYMapEnable, map->enable != 0) | kYMapLumaSource(map->lumaSource));
    SetRow(hal.af_filter, kYMapSteps, map->step);
    SetRow(hal.af_filter, kYMapPoints, map->point);
    return 0;
}

s32 ISP_AF_SetLdg(IspHalHandle& hal, const IspAfLdg* ldg) {
    if (ldg == nullptr) {
        return -1;
    }
    SetRow(hal.af_filter, kLdgEnables, ldg->enable);
    for (u32 n = 0; n < std::size(kLdgCurves); ++n) {
        const IspAfLdgCurve& curve = ldg->curve[n];
        SetRow(hal.af_filter, kLdgCurves[n].luma, curve.luma);
        SetRow(hal.af_filter, kLdgCurves[n].gains, curve.gain);
        for (u32 segment = 0; segment + 1 < std::size(curve.luma); ++segment) {
            hal.af_filter.Set(kLdgCurves[n].slopes[segment], Slope(curve, segment));
        }
    }
    return 0;
}

}  // namespace vemo::isp
