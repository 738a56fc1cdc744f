// The state of one channel's image-quality engine. The channel's three IQ sets share it.
#pragma once

#include <vemo/iq.h>

#include "base/byte_reader.h"
#include "ispalgo/iq/api/parameters.h"
#include "ispalgo/iq/blocks.h"
#include "ispalgo/iq/shading_grid.h"

namespace vemo::iq {

inline constexpr u32 kUnityGain = 1024;

// The engine's operations for the control interface. All but the calibrations always answer 0.
struct IqFuncPtr {
    s32 (*pIQ_GetIQVersion)(IqContext& ctx, u32* tuning, u32* major, u32* minor);
    s32 (*pIQ_SetIQVersion)(IqContext& ctx, const u32* tuning);
    s32 (*pIQ_GetIQParaInitStatus)(IqContext& ctx, u8* ready);
    s32 (*pIQ_GetIsoInd)(IqContext& ctx, u32* step);
    s32 (*pIQ_IQTrigger)(IqContext& ctx, u32 mode, u32 block);
    s32 (*pIQ_SetParaMode)(IqContext& ctx, const u32* mode);
    s32 (*pIQ_GetParaMode)(IqContext& ctx, u32* mode);
    s32 (*pIQ_SetFastMode)(IqContext& ctx, u8 fast);
    s32 (*pIQ_GetFastMode)(IqContext& ctx, u8* fast);
    s32 (*pIQ_SetMirrorFlip)(IqContext& ctx, u32 orientation);
    s32 (*pIQ_Cali_OBC_Apply)(IqContext& ctx, ByteReader blob);
    s32 (*pIQ_Cali_ALSC_Apply)(IqContext& ctx, ByteReader blob);
    s32 (*pIQ_Cali_LSC_Apply)(IqContext& ctx, ByteReader blob);
    s32 (*pIQ_Cali_SDC_Apply)(IqContext& ctx, ByteReader blob);
};

// Night has a gain table of its own, and an RGB-IR sensor then keeps its infrared.
enum class ParaMode : u32 { Day, Night };

// Where a block's next computation takes its values from.
enum class BlockMode : u32 {
    Tuned = 0,
    Parse = 1,  // from the store, into the tuning table first
    Api = 3,
    Hold = 4,  // nowhere: the block stays as it is
};

using GainTable = std::array<u32, kIsoSteps>;

inline constexpr u32 kStartUpColorTemp = 5000;

// The frame's place on the scale of gain. Blocks are interpolated between step - 1 and step.
struct IsoState {
    GainTable dayGains;
    GainTable nightGains;
    std::array<std::array<u8, kIsoSteps>, kIsoSteps> remap;  // by level, then by step
    u32 step;
    u32 gain;         // at which to interpolate
    u32 iso_ind_now;  // the step before remapping
    u32 AEGain_now = kUnityGain;
    u32 referenceGain = kUnityGain;  // at the last change that counted
    bool anyBlockInterpolates;
    bool forced;
    u8 forcedStep;
};

// Its place on the two scales of colour temperature, in kelvin.
struct ColorTempState {
    u32 cct_now = kStartUpColorTemp;
    u32 cct_ind_now = 1;
    std::array<u32, kCctSteps> thresholds{2500, 3500, 6000};
    u32 cct_ind_alsc_now = 1;
    u32 cct_ind_alsc_pre = 1;
    std::array<u32, kShadingLights> cct_thr_alsc;
    std::array<s32, 32> smoothing;  // the steps that IQ_CCM_smooth has yet to take
};

// Its place among the steps of IqTemp, in degrees Celsius.
struct TemperatureState {
    u8 now;
    u8 lastCounted;
    u8 lowerStep;
    u8 upperStep;
};

// By IqBlockId.
struct TriggerState {
    template <class T>
    using PerBlock = std::array<T, IQ_BLOCK_SLOTS>;

    PerBlock<bool> doIPEn;  // a block that is switched off is never computed
    PerBlock<BlockMode> doIPMode;
    PerBlock<bool> reqTrig;  // asked for from outside, and not taken over yet
    PerBlock<u32> doIPTrig;  // why the block is stale; 0 when it is not
    PerBlock<u32> lastFrame;
    bool requestPending;
};

struct DebugState {
    bool print;
    u8 block = IQ_BLOCK_SLOTS;
    u16 level;
    u16 lastLevel;
};

using NoiseBins = std::array<u16, ISP_NOISE_BINS>;
using NoiseChannels = std::array<NoiseBins, ISP_NOISE_CHANNELS>;

struct Nr3dState {
    static constexpr u32 kAeWindows = kIspAeBlocksAcross * kIspAeBlocksDown;
    using Scales = std::array<std::array<u8, ISP_NOISE_BINS>, kIsoSteps>;  // 64 = 1x

    Scales thresholdScale;
    Scales gainScale;
    NoiseChannels level;  // these three are smoothed over frames
    NoiseChannels mean;
    NoiseChannels deviation;
    std::array<u8, kAeWindows> lastLuma;
};

// What the register writer remembers from frame to frame.
struct WriterState {
    struct Exposure {
        u32 totalGain;
        u32 shutterUs;
        bool operator==(const Exposure&) const = default;
    };

    u16 hdrLevel = kUnityGain;
    bool nr3dStarted;
    bool wdrWasEnabled;
    Exposure wdrExposure;
};

// The gains that the black level was last shared out for.
struct FrameGains {
    u32 total;
    u32 isp;
    u32 shortIsp;
    bool operator==(const FrameGains&) const = default;
};

}  // namespace vemo::iq

struct IqContext {
    vemo::iq::IqFuncPtr ops;

    CfgDbgBuf* store;
    IqInputParam* input;
    IspShadow* shadow;
    u32 frameCount;

    bool ready;
    u32 version;
    vemo::iq::ParaMode paraMode;
    u8 fastMode;
    vemo::iq::Orientation orientation;
    vemo::iq::ShadingGrid grid = vemo::iq::kFullGrid;  // always one that Fits
    bool colorToGray;
    u16 width;
    u16 height;
    vemo::iq::FrameGains gains;

    vemo::iq::IsoState iso;
    vemo::iq::ColorTempState cct;
    vemo::iq::TemperatureState temperature;
    vemo::iq::TriggerState triggers;
    vemo::iq::DebugState debug;
    vemo::iq::Nr3dState nr3d;
    vemo::iq::WriterState writer;

    vemo::iq::ApiStatus apiStatus;
    std::array<u8, IQ_ISO_STEPS> matrixRatio;  // by ISO step: percent of the way from the identity to IqRgbMatrix

    vemo::tuning::ItpRecord itp;
    vemo::tuning::InitRecord init;
    vemo::iq::Blocks blocks;
    vemo::iq::ApiParameters api;

    // For tables that are rewritten in place, and too large for the stack.
    std::array<u16, IQ_ALSC_MAX_CELLS> scratch;
};
