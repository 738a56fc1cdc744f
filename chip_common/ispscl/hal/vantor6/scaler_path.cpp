// The scaler paths: crop, shrink, convert YUV to RGB, and sample that as a Bayer mosaic.
#include "base/math.h"
#include "ispscl/hal/log.h"
#include "ispscl/hal/vantor6/handle.h"

namespace vemo::ispscl {
namespace {

constexpr Field<> kOutputFormat{At(0x02), {0, 1}};
constexpr u32 kBayerOutput = 2;
constexpr Flag kSwapYc{At(0x02), Bit(2)};
constexpr Flag kDisabled{At(0x02), Bit(15)};
constexpr Field<> kBayerOrder{At(0x04), {0, 1}};

constexpr Flag kCropOn{At(0x20), Bit(0)};
constexpr Field<> kCropMode{At(0x20), {1, 2}};
constexpr Field<> kInputWidth{At(0x22)};
constexpr Field<> kInputHeight{At(0x24)};
constexpr Field<> kCropX{At(0x26)};
constexpr Field<> kCropWidth{At(0x28)};
constexpr Field<> kCropY{At(0x2A)};
constexpr Field<> kCropHeight{At(0x2C)};
constexpr Field<> kFrameWidth{At(0x2E)};
constexpr Field<> kFrameHeight{At(0x30)};

constexpr Reg kHorizontalScale = At(0x60);
constexpr Reg kVerticalScale = At(0x62);
constexpr Bits kRatio{0, 12};
constexpr Bits kScaleOn = Bit(15);
constexpr u32 kRatioOne = 4096;
constexpr Field<> kScalerInputWidth{At(0x64)};
constexpr Field<> kScalerInputHeight{At(0x66)};
constexpr Field<> kScalerOutputWidth{At(0x68)};
constexpr Field<> kScalerOutputHeight{At(0x6A)};
constexpr u32 kWidestOutput = 960;

// Limited-range BT.601, with 2048 for 1.0. Rows are R, G and B; columns V, Y and U.
constexpr u32 kLumaOffset = 16;
constexpr u32 kChromaOffset = 128;
constexpr Setting kColourConversion[] = {
    Flag{At(0x40), Bit(0)}(true),
    Flag{At(0x40), Bit(8)}(false),
    Flag{At(0x40), Bit(15)}(true),
    Field<>{At(0x42), kLowByte}(kChromaOffset),
    Field<>{At(0x44), kHighByte}(kLumaOffset),
    Field<>{At(0x46), kLowByte}(kChromaOffset) | Field<>{At(0x46), kHighByte}(kChromaOffset),
};
constexpr Field<s32> kFirstCoefficient{At(0x48), {0, 13}};
constexpr std::array<s16, 9> kYuvToRgb = {3268, 2384, -4, -1666, 2384, -802, -2, 2384, 4132};
constexpr Field<> kSharedLumaOffset{At(0x84), kLowByte};  // in isp1_cfg

// In yuv_bridge, a bit per path.
constexpr Reg kClocks = At(0x82);
constexpr Reg kRunning = At(0x8C);

const Bank* HalIspScl_IspSclBase(Hal hal, u32 id) {
    if (id < kIspSclConverterCount || id >= kIspSclUnitCount) {
        ISPSCL_INFO("[%s] %d does not exist.\n", __func__, id);
        return nullptr;
    }
    return &hal.scl_path[id - kIspSclConverterCount];
}

template <typename Action>
int OnPath(const char* function, Hal hal, u32 id, Action action) {
    const Bank* path = HalIspScl_IspSclBase(hal, id);
    if (path == nullptr) {
        ISPSCL_INFO("[%s] FAIL", function);
        return -1;
    }
    action(*path);
    return 0;
}

void SetSizes(Bank path, const IspSclDrvCfg& cfg) {
    const Setting sizes[] = {
        kCropMode(0),
        kInputWidth(cfg.nInWidth),
        kInputHeight(cfg.nInHeight),
        kFrameWidth(cfg.nInWidth),
        kFrameHeight(cfg.nInHeight),
        kCropX(cfg.cropX),
        kCropWidth(cfg.cropWidth),
        kCropY(cfg.cropY),
        kCropHeight(cfg.cropHeight),
        kCropOn(true),
        kScalerInputWidth(cfg.cropWidth),
        kScalerInputHeight(cfg.cropHeight),
        kScalerOutputWidth(cfg.nOutWidth),
        kScalerOutputHeight(cfg.nOutHeight),
    };
    path.Play(sizes);
}

void SetScale(Bank path, Reg scale, u32 from, u32 to) {
    path.Set(Flag{scale, kScaleOn}, from != to);
    if (from != to) {
        path.Set(Field<>{scale, kRatio}, DivRoundUp(to * kRatioOne, from));
    }
}

void WarnOfLimits(const char* function, const IspSclDrvCfg& cfg) {
    constexpr u32 kUncroppablePixels = 4;
    if (cfg.cropWidth != cfg.nInWidth && cfg.cropX + cfg.cropWidth + kUncroppablePixels >= cfg.nInWidth &&
        cfg.cropY + cfg.cropHeight == cfg.nInHeight) {
        ISPSCL_WARN("[%s] Warning: Last 4 pixels of last_line can't be crop by design SPEC.\n", function);
    }
    if (!IsAligned(cfg.cropWidth, 2) || !IsAligned(cfg.cropHeight, 2)) {
        ISPSCL_WARN("[%s] Warning: Crop Width & Height must be even number by design SPEC.\n", function);
    }
    if (cfg.nOutWidth > cfg.cropWidth) {
        ISPSCL_WARN("[%s] Warning: Out_W(%d) is bigger than In_W(%d)\n", function, cfg.nOutWidth, cfg.cropWidth);
    }
    if (cfg.nOutHeight > cfg.cropHeight) {
        ISPSCL_WARN("[%s] Warning: Out_H(%d) is bigger than In_H(%d)\n", function, cfg.nOutHeight, cfg.cropHeight);
    }
    // The limit applies only while the vertical scaler is in use.
    if (cfg.nOutHeight != cfg.cropHeight && cfg.nOutWidth > kWidestOutput) {
        ISPSCL_WARN("[%s] Warning: Out_W(%d) is bigger than 960.\n", function, cfg.nOutWidth);
    }
}

}  // namespace

int HalIspScl_IspSclEnable(Hal hal, u32 id, bool on) {
    return OnPath(__func__, hal, id, [&](Bank path) {
        const Bits own = Bit(id - kIspSclConverterCount);
        hal.yuv_bridge.Set(Flag{kClocks, own}, true);
        hal.yuv_bridge.Set(Flag{kRunning, own}, false);
        if (on) {
            hal.yuv_bridge.Set(Flag{kRunning, own}, true);
        }
        path.Set(kDisabled, !on);
    });
}

int HalIspScl_IspSclSetYuvSwap(Hal hal, u32 id, bool swapYc) {
    return OnPath(__func__, hal, id, [&](Bank path) { path.Set(kSwapYc, swapYc); });
}

int HalIspScl_IspSclSetBayerFmt(Hal hal, u32 id, u32 order) {
    const std::optional<u32> code = BayerCode(order);
    if (!code) {
        return -1;
    }
    return OnPath(__func__, hal, id, [&](Bank path) {
        path.Set(kBayerOrder, *code);
        path.Set(kOutputFormat, kBayerOutput);
    });
}

int HalIspScl_IspSclSetInOutSize(Hal hal, u32 id, const IspSclDrvCfg& cfg) {
    if (cfg.cropWidth == 0 || cfg.cropHeight == 0) {
        return -1;
    }
    WarnOfLimits(__func__, cfg);
    return OnPath(__func__, hal, id, [&](Bank path) {
        SetSizes(path, cfg);
        SetScale(path, kHorizontalScale, cfg.cropWidth, cfg.nOutWidth);
        SetScale(path, kVerticalScale, cfg.cropHeight, cfg.nOutHeight);
    });
}

int HalIspScl_IspSclSetCSC(Hal hal, u32 id) {
    return OnPath(__func__, hal, id, [&](Bank path) {
        path.Play(kColourConversion);
        for (u32 index = 0; index < kYuvToRgb.size(); ++index) {
            path.Set(kFirstCoefficient.Next(index), kYuvToRgb[index]);
        }
        hal.isp1_cfg.Set(kSharedLumaOffset, kLumaOffset);
    });
}

}  // namespace vemo::ispscl
