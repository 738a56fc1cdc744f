// The converters from the user's structures to the blocks' API step tables, and the way back to their defaults.
#pragma once

#include "ispalgo/iq/api/dispatch.h"

namespace vemo::iq {

using Converter = void(IqContext& ctx, Caller caller);

// sensor.cpp
Converter IQ_API20_SET_OBC, IQ_API20_SET_OBC_P1, IQ_API20_SET_GE, IQ_API20_SET_RGBIR;
// A converter is reached through hal_IQ_API20_SET_ALL only once its address stands in kStructures
// in dispatch.cpp; a declaration here does not connect it to an id.
Converter IQ_API20_SET_DPC, IQ_API20_SET_DPC_CLUSTER;
// Like the other Init functions here, it runs from hal_IQ_API20_InitParameters, after the API
// tables of the computed blocks have been reset.
void InitSensorDefaults(IqContext& ctx);

// lens.cpp
Converter IQ_API20_SET_LSC, IQ_API20_SET_ALSC, IQ_API20_SET_PFC, IQ_API20_SET_PFC_EX;
// Reads the shading structures back from the tuning tables light by light, and gives both shading
// controls fixed values.
void InitLensDefaults(IqContext& ctx);

// spatial_noise.cpp
Converter IQ_API20_SET_NLM, IQ_API20_SET_SpikeNR, IQ_API20_SET_GNR;
Converter IQ_API20_SET_MXNR, IQ_API20_SET_XNR, IQ_API20_SET_SIIR;
void InitSpatialNoiseDefaults(IqContext& ctx);

// temporal_noise.cpp
Converter IQ_API20_SET_NR3D, IQ_API20_SET_NR3D_EX;
void InitTemporalNoiseDefaults(IqContext& ctx);

// sharpness.cpp
Converter IQ_API20_SET_YEE, IQ_API20_SET_YEE_EX, IQ_API20_SET_FCOLOR, IQ_API20_SET_DEMOSAIC;
void InitSharpnessDefaults(IqContext& ctx);

// color.cpp
Converter IQ_API20_SET_CCM, IQ_API20_SET_HSV, IQ_API20_SET_R2Y, IQ_API20_SET_COLORTRANS, ConvertSaturation;
void InitColorDefaults(IqContext& ctx);

// gamma.cpp
Converter IQ_API20_SET_GAMA_C2A_ISP, IQ_API20_SET_YUVGAMA, IQ_API20_SET_DEFOG;
// Recovers the RGB gamma first, because both ends of the adaptive gamma are then copied from its
// green curve.
void InitGammaDefaults(IqContext& ctx);

// dynamic_range.cpp
Converter IQ_API20_SET_WDR_LOC, IQ_API20_SET_WDRCurveFull, IQ_API20_SET_HDR, IQ_API20_SET_HDR_EX;
void InitDynamicRangeDefaults(IqContext& ctx);

// overrides.cpp
Converter IQ_API20_SET_CTG, IQ_API20_SET_EFFECT, IQ_API20_SET_TEMP, IQ_API20_SET_DUMMY, IQ_API20_SET_DUMMY_EX;
void InitOverrideDefaults(IqContext& ctx);

}  // namespace vemo::iq
