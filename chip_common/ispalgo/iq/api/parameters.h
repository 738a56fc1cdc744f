// The user's structures as they were last set, and what the engine notes about each.
#pragma once

#include <vemo/iq_api.h>

#include <array>
#include <span>

namespace vemo::iq {

struct ApiParameters {
    IqSwitch fpn;
    IqRgbMatrix rgbMatrix;
    IqSaturation saturation;
    IqObc obc;
    IqObc obcP1;
    IqFalseColor falseColor;
    IqCrossTalk crossTalk;
    IqNrDeSpike nrDeSpike;
    IqSharpness sharpness;
    IqNr3d nr3d;
    IqLevel brightness;
    IqLevel lightness;
    IqLevel contrast;
    IqRgbGamma rgbGamma;
    IqSwitch colorToGray;
    IqNrLuma nrLuma;
    IqDefog defog;
    IqDynamicDp dynamicDp;
    IqHsv hsv;
    IqWdr wdr;
    IqRgbIr rgbIr;
    IqYuvGamma yuvGamma;
    IqColorTrans colorTrans;
    IqHdr hdr;
    IqEffect effect;
    IqPfc pfc;
    IqNrChromaAdv nrChromaAdv;
    IqDemosaic demosaic;
    IqSwitch nr3dP1;
    IqSwitch wdrCurveAdv;
    IqNrChroma nrChroma;
    IqR2y r2y;
    IqLsc lsc;
    IqShadingControl lscControl;
    IqAlsc alsc;
    IqShadingControl alscControl;
    IqDynamicDpCluster dynamicDpCluster;
    IqPfcEx pfcEx;
    IqHdrEx hdrEx;
    IqSharpnessEx sharpnessEx;
    IqNr3dEx nr3dEx;
    IqNrLumaAdv nrLumaAdv;
    IqDummy dummy;
    IqDummyEx dummyEx;
    IqWdrCurveFull wdrCurveFull;
    IqAdaptiveGamma adaptiveGamma;
    IqNrChromaPre nrChromaPre;
    IqTemp temp;
};

// By IqApiBlockId.
struct ApiStatus {
    std::array<bool, IQ_API_COUNT> changed;  // set, and not converted yet
    std::array<u32, IQ_API_COUNT> bypassMode;
    std::array<u32, IQ_API_COUNT> doAPIen;  // the last answer of hal_IQ_API20_EnGet, for the debug log
    u8 resetId;                             // reads as disabled; IQ_API_COUNT names every structure

    bool Bypassed(IqApiBlockId id) const { return bypassMode[id] == 1; }
};

template <class Structure>
constexpr bool IsEnabled(const Structure& structure) {
    return structure.bEnable == 1;
}

// The values of a structure that hold at a step.
template <class Structure>
constexpr const auto& SetOf(const Structure& structure, u32 step) {
    if constexpr (requires { structure.stAuto; }) {
        return structure.enOpType == IQ_OP_AUTO ? structure.stAuto[step] : structure.stManual;
    } else {
        return structure;
    }
}

// Calls `visit` with each automatic set and with the manual one.
template <class Structure, class Visit>
void ForEachSet(Structure& structure, Visit visit) {
    for (auto& set : structure.stAuto) {
        visit(set);
    }
    visit(structure.stManual);
}

}  // namespace vemo::iq
