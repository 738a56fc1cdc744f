// The auto-focus filters of a channel that brings none of its own.
#include <algorithm>

#include "isp/hal/focus.h"

namespace vemo::isp {
namespace {

constexpr IspAfFilterAttr kFilterAttr{
    .main = {{{37, 0, 549, 235, 49}, 0, 1023, 0, 1023}, {{19, 0, 531, 250, 59}, 0, 1023, 0, 1023}},
    .extra = {{1, {37, 0, 549, 25, 28}},
              {1, {32, 0, 544, 169, 0}},
              {1, {19, 0, 531, 201, 36}},
              {1, {17, 0, 529, 219, 30}}},
};

constexpr IspAfFilterSq kFilterSq{
    .lumaClipEnable = 0,
    .lumaThreshold = 1023,
    .sobelSquareEnable = 1,
    .iirSquareEnable = 0,
    .threshold = {},
    .curveStep = {6, 7, 7, 6, 6, 6, 7, 6, 6, 7, 6, 6},
    .curveValue = {0, 32, 288, 800, 1152, 1568, 2048, 3200, 3872, 4607, 6271, 7199, 8191},
};

// BT.601 in 1/256; green counts twice.
constexpr IspAfYParam kYParam{.r = 76, .g = 75, .b = 29};

constexpr IspAfYMap kYMap{
    .enable = 0,
    .lumaSource = 0,
    .step = {4, 4, 4, 4, 6, 7, 8, 9},
    .point = {0, 72, 135, 183, 222, 340, 501, 722, 1023},
};

constexpr IspAfLdg kLdg{
    .enable = {},
    .curve = {{.luma = {0, 300, 1023, 1023, 1023, 1023}, .gain = {255, 255, 40, 40, 40, 40}}, {}},
};

// A block is empty when the start of its curve is: no usable one begins like that.
template <typename T>
bool StartsWithZeros(const T* values, size_t count) {
    return std::all_of(values, values + count, [](T value) { return value == 0; });
}

}  // namespace

void HalIsp_AF_FilterAttrConfig(IspHalHandle& hal, IspAfConfig& config) {
    const IspAfIir& first = config.filterAttr.main[0].iir;
    if (first.a0 == 0 && first.a1 == 0 && first.a2 == 0) {
        config.filterAttr = kFilterAttr;
    }
    ISP_AF_SetFilterAttr(hal, &config.filterAttr);
}

void HalIsp_AF_FilterSqConfig(IspHalHandle& hal, IspAfConfig& config) {
    if (StartsWithZeros(config.filterSq.curveStep, 3)) {
        config.filterSq = kFilterSq;
    }
    ISP_AF_SetFilterSq(hal, &config.filterSq);
}

void HalIsp_AF_YParamConfig(IspHalHandle& hal, IspAfConfig& config) {
    if (config.yParam.r == 0 && config.yParam.g == 0 && config.yParam.b == 0) {
        config.yParam = kYParam;
    }
    ISP_AF_SetYParam(hal, config.yParam);
}

void HalIsp_AF_PreFilterConfig(IspHalHandle& hal, IspAfConfig& config) {
    ISP_AF_SetPreFilter(hal, &config.preFilter);
}

void HalIsp_AF_YMapConfig(IspHalHandle& hal, IspAfConfig& config) {
    if (StartsWithZeros(config.yMap.point, 5)) {
        config.yMap = kYMap;
    }
    ISP_AF_SetYMap(hal, &config.yMap);
}

void HalIsp_AF_LdgConfig(IspHalHandle& hal, IspAfConfig& config) {
    if (StartsWithZeros(config.ldg.curve[0].gain, 5)) {
        config.ldg = kLdg;
    }
    ISP_AF_SetLdg(hal, &config.ldg);
}

}  // namespace vemo::isp
