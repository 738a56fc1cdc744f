// The YUV-to-Bayer converters.
#include "base/math.h"
#include "ispscl/hal/log.h"
#include "ispscl/hal/vantor6/handle.h"

namespace vemo::ispscl {
namespace {

constexpr Flag kEnable{At(0x00), Bit(0)};
constexpr Field<> kLastPixelQuad{At(0x02), {0, 11}};
constexpr Flag kSwapYc{At(0x04), Bit(0)};
constexpr Flag kSwapUv{At(0x04), Bit(1)};
constexpr Field<> kBayerOrder{At(0x04), {2, 3}};
constexpr Field<> kGuardCycles{At(0x04), {4, 10}};
constexpr Flag kBayerOutput{At(0x06), Bit(0)};

// In yuv_bridge, a bit per converter.
constexpr Reg kClocks = At(0x80);
constexpr Reg kRunning = At(0x8A);

// A bit per converter in isp1_cfg, always written from a copy of all eight.
class DownSampleBits {
public:
    constexpr explicit DownSampleBits(Field<> field) : _field(field) {}

    int Set(Hal hal, u32 id, bool on) {
        if (id >= kIspSclConverterCount) {
            return -1;
        }
        _copy = Merge(_copy, Bit(id).Put(on), Bit(id).Mask());
        hal.isp1_cfg.Set(_field, _copy);
        return 0;
    }
    int Get(Hal hal, u32 id) const {
        return id < kIspSclConverterCount ? static_cast<int>(Bit(id).Get(hal.isp1_cfg.Get(_field))) : -1;
    }

private:
    Field<> _field;
    u16 _copy = 0;
};

constinit DownSampleBits gDownSampleEnables{{At(0x82), kLowByte}};
constinit DownSampleBits gDownSampleSwaps{{At(0x82), kHighByte}};

const Bank* HalIspScl_Yuv2BayerBase(Hal hal, u32 id) {
    if (id >= kIspSclConverterCount) {
        ISPSCL_INFO("[%s] %d does not exist.\n", __func__, id);
        return nullptr;
    }
    return &hal.yuv2bayer[id];
}

int Program(const char* function, Hal hal, u32 id, std::initializer_list<Setting> settings) {
    const Bank* converter = HalIspScl_Yuv2BayerBase(hal, id);
    if (converter == nullptr) {
        ISPSCL_INFO("[%s] FAIL", function);
        return -1;
    }
    converter->Play(settings);
    return 0;
}

}  // namespace

int HalIspScl_Yuv2BayerEnable(Hal hal, u32 id, bool on) {
    if (id < kIspSclConverterCount) {
        hal.yuv_bridge.Set(Flag{kClocks, Bit(id)}, true);
        hal.yuv_bridge.Set(Flag{kRunning, Bit(id)}, false);
        hal.yuv_bridge.Set(Flag{kRunning, Bit(id)}, true);
    }
    return Program(__func__, hal, id, {kEnable(on)});
}

int HalIspScl_Yuv2BayerSetYuvSwap(Hal hal, u32 id, bool swapYc, bool swapUv) {
    return Program(__func__, hal, id, {kSwapYc(swapYc), kSwapUv(swapUv)});
}

int HalIspScl_Yuv2BayerSetBayerFmt(Hal hal, u32 id, u32 order) {
    const std::optional<u32> code = BayerCode(order);
    return code ? Program(__func__, hal, id, {kBayerOrder(*code), kBayerOutput(true)}) : -1;
}

int HalIspScl_Yuv2BayerSetWidth(Hal hal, u32 id, u32 width) {
    const u32 evenWidth = AlignDown(width, 2);
    if (evenWidth != width) {
        ISPSCL_INFO("[%s] Warning! nWidth size is Odd! Change to %d", __func__, evenWidth);
    }
    return Program(__func__, hal, id, {kLastPixelQuad(DivRoundUp(evenWidth, 4) - 1)});
}

int HalIspScl_Yuv2BayerSetPipeGuardCycle(Hal hal, u32 id, u32 mode) {
    constexpr u32 kFeedsDma = 1;
    constexpr u32 kCyclesTowardsIsp = 6;
    return Program(__func__, hal, id, {kGuardCycles(mode == kFeedsDma ? 0 : kCyclesTowardsIsp)});
}

int HalIspScl_Yuv2Bayer_DownSampleSwapYC(Hal hal, u32 id, bool on) {
    return gDownSampleSwaps.Set(hal, id, on);
}

int HalIspScl_Yuv2BayerDownSampleEnable(Hal hal, u32 id, bool on) {
    return gDownSampleEnables.Set(hal, id, on);
}

int HalIspScl_Yuv2BayerDownSampleStatus(Hal hal, u32 id) {
    return gDownSampleEnables.Get(hal, id);
}

}  // namespace vemo::ispscl
