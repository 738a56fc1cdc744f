// What the debug levels print.
#include <platform/os.h>

#include "ispalgo/awb/steps.h"

namespace vemo::awb {
namespace {

// Prints the channel's state at the level that the input's control block asks for, or at level 0
// without such a block. pAWB_SetDebugParam copies that level into the context, and the two public
// print functions test the copy, so it must run before them and after `input` is set. One level
// prints the settings and the results of the frame, another the light areas; at other levels both
// functions print nothing.
u8 pAWB_GetDebugLevel(const AwbContext* awb) {
    return awb->input->control ? awb->input->control->debugLevel : 0;
}

void ShowStatus(const AwbContext* awb) {
    const Settings& settings = awb->settings;
    const WhitePoint& whitePoint = awb->whitePoint;
    const RbGain& target = awb->stages.target;
    // A light slot without a source prints as the number of light areas, one past the last valid
    // index.
    CamOsPrintf(
        "[AWB_%04u] ALG = %02d, CurrRg = %05u, CurrBg = %05u, ApplyRg = %05hu, ApplyBg = %05hu, TRg = %05u, TBg = %u,05 "
        "1st = %02d, 2nd = %02d, 3rd = %02d, LV = %u, Stable = %01d, CT = %05hu, WP = %02d,\n",
        awb->frame, settings.algorithm, awb->current.r, awb->current.b, awb->applied.r, awb->applied.b, target.r,
        target.b, awb->lights[0], awb->lights[1], awb->lights[2], awb->lv, awb->convergence.stable, awb->colorTemp,
        whitePoint.area);
    // The index is that of the light areas, so these rows can be matched with the 1st, 2nd and 3rd
    // above. The first figure counts blocks as they are, the second weights them by zone.
    for (u32 area = 0; area < AWB_LIGHT_AREAS; ++area) {
        const AreaTally& tally = awb->statistics.areas[area];
        CamOsPrintf("LT[%02d] : Counts / RegionCount / Weight = %05u / %05u / %05u,\n", area, tally.sums.blocks,
                    tally.sums.weightedBlocks, tally.effectiveWeight);
    }
    for (u32 area = 0; area < AWB_LIGHT_AREAS; ++area) {
        CamOsPrintf("WpWt[%02d] : WpWeight / ChkWpWeight = %03d / %03u,\n", area, settings.whitePointWeight[area],
                    whitePoint.checkWeight[area]);
    }
    for (u32 area = 0; area < AWB_LIGHT_AREAS; ++area) {
        CamOsPrintf("DynWt[%02d] : Current / Target = %03d / %03d,\n", area, whitePoint.currentWeight[area],
                    whitePoint.targetWeight[area]);
    }
    CamOsPrintf("EffectTotal : %05u, Speed : %03hu,\n", awb->statistics.validBlocks, settings.convergeSpeed);
    CamOsPrintf("Conv : %03hu, ConvOut : %03hu, \n", settings.convergeIn, settings.convergeOut);
}

// `line` takes the index and two opposite corners.
void ShowAreas(const char* heading, const char* line, const PerArea<LightArea>& areas) {
    CamOsPrintf("%s", heading);
    for (u32 i = 0; i < areas.size(); ++i) {
        // The format is a parameter, so it must take exactly five integers: the index, then rg and
        // bg of each corner. Where the edges slant, these two corners do not describe the whole
        // area.
        CamOsPrintf(line, i, areas[i].topLeft.rg, areas[i].topLeft.bg, areas[i].bottomRight.rg,
                    areas[i].bottomRight.bg);
    }
}

void ShowLvRow(const LvRow& row) {
    // The literal's size includes its terminator, so each step gets 7 bytes while a weight needs
    // at most 6. Ten steps would have 70 bytes for at most 61.
    char line[AWB_LV_STEPS * sizeof "65535,"];
    u32 length = 0;
    for (const u16 weight : row) {
        // Relies on that size: text that did not fit could push `length` past the buffer and make
        // the remaining size wrap.
        length += CamOsSnprintf(line + length, sizeof line - length, "%hu,", weight);
    }
    CamOsPrintf("%s\n", line);
}

}  // namespace

void pAWB_SetDebugParam(AwbContext* awb) {
    awb->debugLevel = pAWB_GetDebugLevel(awb);
}

void pAWB_ShowApiParameters(const AwbContext* awb) {
    if (awb->debugLevel != AWB_DEBUG_STATUS) {
        return;
    }
    const Settings& settings = awb->settings;
    const AwbGains& manual = settings.manualGains;
    const AwbGainLimits& limits = settings.limits;
    CamOsPrintf("[AWB_Manual]: u2Rgain=%hu,u2Grgain=%hu,u2Gbgain=%hu,u2Bgain=%hu\n", manual.r, manual.gr, manual.gb,
                manual.b);
    CamOsPrintf("[AWB_Limit]: MaxRg=%hu,MinRg=%hu,MaxBg=%hu,MinBg=%hu\n", limits.maxR, limits.minR, limits.maxB,
                limits.minB);
    CamOsPrintf("[AWB_User]: CnvgInThd=%hu, CnvgOutThd=%hu, ALG=%d, UserEN=%d\n", settings.convergeIn,
                settings.convergeOut, settings.algorithm, settings.userAreas.enable);
    // Printed even when the user areas are disabled; the UserEN value above tells which case it
    // is.
    for (u32 i = 0; i < AWB_USER_AREAS; ++i) {
        const AwbUserArea& area = settings.userAreas.areas[i];
        CamOsPrintf("[AWB_Aera%u]: RG=%hu,BG=%hu,Size=%d,Exd=%d\n", i, area.rGain, area.bGain, area.size, area.exclude);
    }
    CamOsPrintf("[AWB_LvWeight]:\n");
    // One line per light area, with the LV steps from left to right.
    for (const LvRow& row : settings.lvWeight) {
        ShowLvRow(row);
    }
}

void pAWB_ShowDebugLog(const AwbContext* awb) {
    if (awb->debugLevel == AWB_DEBUG_STATUS) {
        ShowStatus(awb);
    } else if (awb->debugLevel == AWB_DEBUG_AREAS) {
        // Golden areas beside those in use show how far the unit calibration has moved them.
        ShowAreas("====GOLEDN LIGHT AREA====\n", "Golden[%02d] : %03d, %03d, %03d, %03d\n", awb->areas.golden);
        ShowAreas("====APPLY CALIDATA LIGHT AREA====\n", "Cali[%02d] : %03d, %03d, %03d, %03d\n", awb->areas.inUse);
        ShowAreas("====CURRENT USE LIGHT AREA====\n", "Current[%02d] : %03d, %03d, %03d, %03d\n", awb->areas.inUse);
    }
}

}  // namespace vemo::awb
