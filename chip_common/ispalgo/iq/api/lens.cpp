// What corrects the lens: shading and purple fringes.
#include "ispalgo/iq/api/converters.h"
#include "ispalgo/iq/api/mapping.h"

namespace vemo::iq {
namespace {

// The shading structures hold what all three lights share, and then each member with a row for each light.
constexpr Link ForLight(Link link, u32 light) {
    // The count covers the rows of all lights, so it is divided before the offset uses it. With
    // three rows of 10 two-byte elements, 30 becomes 10, and light 2 starts 2 * 10 * 2 = 40 bytes
    // further on. Only the structure's side moves; the record's stays.
    link.elements /= kShadingLights;
    link.offset += light * link.elements * link.width;
    return link;
}

struct Lsc : Mapping<IqLsc, LscRecord> {
    static constexpr auto kEnable = &Record::IQ_LSC_EN;
    static constexpr Link kLinks[] = {
        LINK(centerX, IQ_LSC_CENTER_X), LINK(centerY, IQ_LSC_CENTER_Y), LINK(rateX, IQ_LSC_RATE_X),
        LINK(rateY, IQ_LSC_RATE_Y),     LINK(shift, IQ_LSC_SHIFT),
    };
    static constexpr Link kByLight[] = {
        LINK(gainR, IQ_LSC_R_GAIN_TABLE),
        LINK(gainG, IQ_LSC_G_GAIN_TABLE),
        LINK(gainB, IQ_LSC_B_GAIN_TABLE),
    };
};

struct Alsc : Mapping<IqAlsc, AlscRecord> {
    static constexpr auto kEnable = &Record::IQ_ALSC_EN;
    static constexpr Link kLinks[] = {
        LINK(spacingX, IQ_ALSC_DEL_X_LUT),
        LINK(spacingY, IQ_ALSC_DEL_Y_LUT),
    };
    static constexpr Link kByLight[] = {
        LINK(colorTemp, IQ_ALSC_CCT_THR),
        LINK(gainR, IQ_ALSC_R_GAIN_TABLE),
        LINK(gainG, IQ_ALSC_G_GAIN_TABLE),
        LINK(gainB, IQ_ALSC_B_GAIN_TABLE),
    };

    // The record holds the last index rather than the count: 17 columns are stored as 16. Columns
    // and rows must be at least 1, since 0 has no such form.
    static void Convert(const Set& set, Record& record) {
        record.IQ_ALSC_GTBL_WIDTH_M1 = set.columns - 1;
        record.IQ_ALSC_GTBL_HEIGHT_M1 = set.rows - 1;
    }

    static void Recover(const Record& record, Set& set) {
        set.columns = record.IQ_ALSC_GTBL_WIDTH_M1 + 1;
        set.rows = record.IQ_ALSC_GTBL_HEIGHT_M1 + 1;
    }
};

template <class Map, class Table>
void FillLights(const typename Map::Set& structure, Table& table) {
    // What the lights share is written to the table first. The loop then gives each light its own
    // row, so the table is indexed by light here and not by ISO step.
    FillSteps<Map>(structure, table);
    for (u32 light = 0; light < kShadingLights; ++light) {
        for (const Link& link : Map::kByLight) {
            CopyToRecord(std::array{ForLight(link, light)}, &structure, &table[light]);
        }
    }
}

template <class Map, class Table>
void RecoverLights(const Table& table, typename Map::Set& structure) {
    // The shared members are read from row 0 alone, as FillLights writes them alike for every
    // light; only the members in kByLight need a row each.
    RecoverSet<Map>(table[0], structure);
    for (u32 light = 0; light < kShadingLights; ++light) {
        for (const Link& link : Map::kByLight) {
            CopyToSet(std::array{ForLight(link, light)}, &table[light], &structure);
        }
    }
}

// All ratios start at full. The strength curve runs from 0 at -150000 up to full at -130000.
void InitShadingControl(IqShadingControl& control) {
    constexpr u8 kFull = 128;
    constexpr InterpLut kFadeInTheDark = {.count = 2, .y = {0, kFull}, .x = {-150000, -130000}};
    std::ranges::fill(control.ratioR, kFull);
    std::ranges::fill(control.ratioG, kFull);
    std::ranges::fill(control.ratioB, kFull);
    control.strength = kFadeInTheDark;
}

struct Pfc : Mapping<IqPfcSet, PfcRecord> {
    static constexpr auto kEnable = &Record::IQ_PFC_EN;
    static constexpr Link kLinks[] = {
        LINK(strength, IQ_PFC_GBL_STR),
        LINK(strengthU, IQ_PFC_U_STR),
        LINK(strengthV, IQ_PFC_V_STR),
        LINK(strengthByEdge, IQ_PFC_DY_SIGMA_Y_W),
        LINK(clipOffset, IQ_PFC_CLIP_OFFSET),
        LINK(greenSaturation, IQ_PFC_GSAT_SWITCH),
        LINK(strengthByContrast, IQ_PFC_CNT_SIGMA_Y_W),
    };

    // Three thresholds, falling to `lowest`.
    static std::array<u8, 3> Ladder(u32 lowest, u32 rung) {
        // Each threshold is clamped on its own, so the steps can collapse near the top: 10 with a
        // rung of 2 gives 14, 12, 10, but 30 with a rung of 3 gives 31, 31, 30.
        constexpr u32 kMaxThreshold = 31;
        const auto at = [&](u32 rungs) -> u8 { return std::min(lowest + rungs * rung, kMaxThreshold); };
        return {at(2), at(1), at(0)};
    }

    static void Convert(const Set& set, Record& record) {
        record.IQ_PFC_YTH_ADD = Ladder(set.lumaThreshold, 2);
        record.IQ_PFC_YTH_SAT = Ladder(set.saturationThreshold, 3);
    }

    // The last threshold is the one without added rungs, so it is the user's value again, as long
    // as that was no higher than 31.
    static void Recover(const Record& record, Set& set) {
        set.lumaThreshold = record.IQ_PFC_YTH_ADD.back();
        set.saturationThreshold = record.IQ_PFC_YTH_SAT.back();
    }
};

struct PfcEx : Mapping<IqPfcEx, PfcRecord> {
    static constexpr auto kEnable = &Record::IQ_PFC_EN;
    static constexpr Link kLinks[] = {
        LINK(debug, IQ_PFC_DBG_EN),          LINK(skipGreen, IQ_PFC_G_SKIP),
        LINK(skipX, IQ_PFC_SKIP_X),          LINK(amplifySaturation, IQ_PFC_SAT_AMP_EN),
        LINK(strengthByHue, IQ_PFC_HUE_STR),
    };

    // The contrast curve's knots follow the range of the counts: skipping halves it, amplifying doubles it.
    // The user's words decide, not what is left of them in the narrower fields.
    static void Convert(const Set& set, Record& record) {
        static constexpr std::array<u8, 7> kKnots[2][2] = {
            {{3, 3, 4, 5, 6, 7, 7}, {4, 4, 5, 6, 7, 8, 8}},
            {{2, 2, 3, 4, 5, 6, 7}, {3, 3, 4, 5, 6, 7, 8}},
        };
        const u32 skip = set.skipX;
        const u32 amplify = set.amplifySaturation;
        // The test also keeps the index inside the table: a skipX of 2 uses the plain knots.
        // Amplifying alone raises each of these by 1, from 3, 3, 4, 5, 6, 7, 7 to 4, 4, 5, 6, 7,
        // 8, 8.
        record.IQ_PFC_CNT_SIGMA_X = skip <= 1 && amplify <= 1 ? kKnots[skip][amplify] : kKnots[0][0];
    }
};

}  // namespace

// When the structure is neither bypassed nor enabled, the API table is left exactly as it was.
void IQ_API20_SET_LSC(IqContext& ctx, Caller) {
    if (ctx.apiStatus.Bypassed(IQ_API_LSC)) {
        SetAtEveryStep(ctx.blocks.lsc.api, Lsc::kEnable, 0);
    } else if (IsEnabled(ctx.api.lsc)) {
        FillLights<Lsc>(ctx.api.lsc, ctx.blocks.lsc.api);
    }
}

void IQ_API20_SET_ALSC(IqContext& ctx, Caller) {
    IqAlsc& alsc = ctx.api.alsc;
    // Unlike LSC, a cleared bEnable turns the block off here, just as a bypass does.
    if (ctx.apiStatus.Bypassed(IQ_API_ALSC) || alsc.bEnable == 0) {
        SetAtEveryStep(ctx.blocks.alsc.api, Alsc::kEnable, 0);
        return;
    }
    const ShadingGrid grid{alsc.columns, alsc.rows};
    // Leaves both the table and ctx.grid untouched, so a grid that does not fit cannot replace the
    // one in use.
    if (!IsEnabled(alsc) || !grid.Fits()) {
        return;
    }
    ctx.grid = grid;
    // Has to happen before FillLights, which copies the spacings from the structure into the
    // table. It works on the stored structure, and is skipped when the user brings spacings or the
    // grid is not the full one.
    if (alsc.userSpacing == 0 && grid == kFullGrid) {
        GenerateSpacings(alsc);
    }
    FillLights<Alsc>(alsc, ctx.blocks.alsc.api);
}

void IQ_API20_SET_PFC(IqContext& ctx, Caller caller) {
    // The other PFC structure is handled first, so the fields that this one writes next remain in
    // place.
    ResetOrRunPartner(ctx, ENU_PFC, IQ_API_PFC_EX, caller);
    ConvertSteps<Pfc>(ctx, IQ_API_PFC, ctx.api.pfc, ctx.blocks.pfc);
}

void IQ_API20_SET_PFC_EX(IqContext& ctx, Caller caller) {
    ResetOrRunPartner(ctx, ENU_PFC, IQ_API_PFC, caller);
    // Uses the id IQ_API_PFC, so the extended structure follows the status of the main one.
    ConvertSteps<PfcEx>(ctx, IQ_API_PFC, ctx.api.pfcEx, ctx.blocks.pfc);
}

void InitLensDefaults(IqContext& ctx) {
    RecoverLights<Lsc>(ctx.blocks.lsc.tuning, ctx.api.lsc);
    RecoverLights<Alsc>(ctx.blocks.alsc.tuning, ctx.api.alsc);
    InitShadingControl(ctx.api.lscControl);
    InitShadingControl(ctx.api.alscControl);
    // Both PFC structures are recovered from the same block, each taking the fields that its own
    // links and Recover name.
    RecoverSteps<Pfc>(ctx.blocks.pfc, ctx.api.pfc);
    RecoverSteps<PfcEx>(ctx.blocks.pfc, ctx.api.pfcEx);
}

}  // namespace vemo::iq
