// Kace, the picture-enhancement engine. Each block has a record and a routine, which writes the block only when the
// record's `update` is set and then clears it. The luma curve, gamma and the matrix exist in each device, the rest
// once.
#pragma once

#include "disp/hal/objects.h"

namespace vemo::disp {

// Dynamic luma curve and dynamic contrast.
struct KaceDlcDcrConfig {
    bool update;
    u16 dcrEnable;
    u16 dcrOffset;
    u16 activePixels;
    u16 activeLines;
    u16 blankPixels;
    u16 pwmDuty;
    u16 pwmPeriod;
    u16 dlcEnable;
    u16 dlcOffset;
    u16 dlcGain;
    u16 lumaGain;
    u16 lumaGainOffset;
};

using GammaPoints = std::array<u8, VEMO_DISP_GAMMA_POINTS>;

struct KaceGammaConfig {
    bool update;
    bool enable;
    std::array<GammaPoints, 3> points;  // red, green, blue
};

struct KaceMatrixConfig {
    bool update;
    u8 colorId;
    std::array<u8, 4> rangeFlags;
    std::array<u16, 9> coefficients;
};

// Black and white level extension.
struct KaceBwExtensionConfig {
    bool update;
    u8 bw2sbri;
    u8 blackEnable;
    u8 whiteEnable;
    u8 blackStart;
    u8 blackSlope;
    u8 whiteStart;
    u8 whiteSlope;
};

struct KaceLpfConfig {
    bool update;
    u8 luma;
    u8 chroma;
};

struct KaceHCoringConfig {
    struct Channel {
        u8 band1Enable;
        u8 band2Enable;
        u8 ditherEnable;
        u8 tableStep;
    };

    bool update;
    Channel luma;
    Channel chroma;
    u8 pcMode;
    u8 highPassEnable;
    std::array<u8, 4> table;
};

struct KacePeakingConfig {
    struct TransientImprovement {
        u8 enable;
        u8 coefficient;
        u8 step;
        u8 medianFilter;
    };
    struct Limits {
        u8 adaptive;
        u8 positive;
        u8 negative;
    };
    struct Band {
        u8 coefficient;
        u8 step;
        Limits limits;
    };

    bool update;
    TransientImprovement luma;
    TransientImprovement chroma;
    Limits limits;
    u8 enable;
    Band band1;
    Band band2;
    std::array<u8, 2> coringThresholds;
    std::array<u8, 4> termSelects;
};

// Fancy colour correction: colours near each of eight targets are drawn towards it.
struct KaceFccConfig {
    struct Target {
        u8 cb;
        u8 cr;
    };

    bool update;
    std::array<Target, 8> targets;
    std::array<u8, 9> distances;
    std::array<u8, 4> strengths;  // two regions in each
    u8 enable;
};

void HalDispKaceSetDlcDcrConfig(KaceDlcDcrConfig& config, const Ctx& ctx);
void HalDispKaceSetGammaConfig(KaceGammaConfig& config, const Ctx& ctx);
void HalDispKaceSet3x3MatrixConfig(KaceMatrixConfig& config, const Ctx& ctx);
void HalDispKaceSetBwExtensionConfig(KaceBwExtensionConfig& config, const Ctx& ctx);
void HalDispKaceSetLpfConfig(KaceLpfConfig& config, const Ctx& ctx);
void HalDispKaceSetHCoringConfig(KaceHCoringConfig& config, const Ctx& ctx);
void HalDispKaceSetPeaking(KacePeakingConfig& config, const Ctx& ctx);
void HalDispKaceSetFccConfig(KaceFccConfig& config, const Ctx& ctx);

// The two coefficients alone, which are the sharpness of device 0.
void SetKacePeakingBands(u16 band1, u16 band2, const Ctx& ctx);

enum KaceBlock : u32 {
    kKaceBwExtension = 0x01,
    kKaceLpf = 0x02,
    kKaceHCoring = 0x04,
    kKacePeaking = 0x08,
    kKaceFcc = 0x10,
    kKaceDlcDcr = 0x20,
    kKaceGamma = 0x40,
    kKaceMatrix = 0x80,
};

struct KaceHwContext {
    u32 writtenBlocks;                  // KaceBlock bits
    std::array<u8, 240> configuration;  // kept for whoever supplied it
};
static_assert(sizeof(KaceHwContext) == 244);

KaceHwContext& HalDispKaceGetHwCtx();
void HalDispKaceSetHwCtxFlag(u32 blocks);
void HalDispKaceClearHwCtxFlag(u32 blocks);

// Replaces the whole context. The record's flag says which blocks it is about.
bool __HalDispIfUpdateKaceConfig(const VemoDispPqConfig& config);

}  // namespace vemo::disp
