// Turns image sizes into the windows of the statistics engines.
#include <vemo/isp.h>

#include <algorithm>

#include "isp/hal/focus.h"
#include "isp/hal/not_on_this_chip.h"
#include "isp/hal/pipeline.h"
#include "isp/hal/statistics.h"
#include "isp/log.h"

using namespace vemo::isp;

namespace {

constexpr ImageSize kLeastAeWindow{320, 256};
constexpr ImageSize kLeastAwbWindow{60, 40};
constexpr ImageSize kLeastAwbBlock{10, 8};
constexpr ImageSize kLeastHistogramImage{120, 5};
constexpr ImageSize kMostHistogramBlocks{128, 90};
constexpr u32 kLeastHistogramBlockWidth = 20;
constexpr ImageSize kRgbIrBlocks{128, 90};
constexpr u32 kLeastAfLength = 5;

constexpr IspAwbWinParam kAwbDefaults{
    .blocksAcross = kIspAwbMaxBlocksAcross,
    .blocksDown = kIspAwbMaxBlocksDown,
    .sampleWidth = 4,
    .sampleHeight = 2,
    .darkSampleWidth = 10,
    .darkSampleHeight = 8,
    .scale = 1,
};

bool IsLargeEnough(ImageSize size, ImageSize least, const char* caller) {
    if (size.width < least.width || size.height < least.height) {
        ISP_ERROR("[%s] Image W/H(%d, %d) is smaller than (%d, %d)!!!\n", caller, size.width, size.height, least.width,
                  least.height);
        return false;
    }
    return true;
}

bool IsUsable(const IspRect& window, const IspRect& image, ImageSize least, const char* caller) {
    if (!IsLargeEnough({window.width, window.height}, least, caller)) {
        return false;
    }
    if (u64{window.x} + window.width > image.width || u64{window.y} + window.height > image.height) {
        ISP_ERROR("[%s] Image W/H(%d, %d) is greater than (%d, %d)!!!\n", caller, window.width, window.height,
                  image.width, image.height);
        return false;
    }
    return true;
}

template <typename T>
constexpr T OrElse(T value, u32 fallback) {
    return value != 0 ? value : static_cast<T>(fallback);
}

// Where a grid starts that leaves the rest of the window on both sides.
constexpr u16 Centred(u32 start, u32 length, u32 blocks) {
    return static_cast<u16>(start + (length % blocks + 1) / 2);
}

// A count that had to be lowered is written back.
u16 FitBlocks(u16& wanted, u32 fallback, u32 length, u32 leastBlock) {
    if (length < OrElse(wanted, fallback) * leastBlock) {
        wanted = static_cast<u16>(length / leastBlock);
    }
    return OrElse(wanted, fallback);
}

void SwitchHistograms(IspHalHandle& hal, bool on) {
    for (u32 histogram = 0; histogram < kHistogramCount; ++histogram) {
        ISP_HISTO_StatsEnable(hal, on, histogram);
    }
}

void SwitchOffColourStatistics(IspHalHandle& hal) {
    ISP_AF_StatsEnable(hal, false, false);
    ISP_AWB_StatsEnable(hal, false);
    ISP_AE_StatsEnable(hal, false);
    SwitchHistograms(hal, false);
}

void ConfigureRgbIr(IspHalHandle& hal, const Isp3AStatsConfig& config) {
    if (config.rgbIrFormat == kIspRgbIrNone) {
        ISP_SenRGBIRFmt(hal, 0);
        ISP_RGBIR_StatsEnable(hal, false);
        return;
    }
    ISP_SenRGBIRFmt(hal, config.rgbIrFormat);
    ISP_IQ_WBG_LSC_ALSC_SrcSel(hal, 1);

    // Blocks are whole Bayer cells. A quarter of their pixels is IR, and the normaliser is in 1/65536.
    const u32 blockWidth = config.inputWidth / (2 * kRgbIrBlocks.width) * 2;
    const u32 blockHeight = config.inputHeight / (2 * kRgbIrBlocks.height) * 2;
    const u32 blockPixels = blockWidth * blockHeight;
    if (blockPixels != 0) {
        ISP_RGBIR_SetWins(hal, {.lastColumn = kRgbIrBlocks.width - 1,
                                .lastRow = kRgbIrBlocks.height - 1,
                                .blockLastColumn = static_cast<u16>(blockWidth - 1),
                                .blockLastLine = static_cast<u16>(blockHeight - 1),
                                .normaliser = static_cast<u16>(4 * 65536 / blockPixels)});
    }
    ISP_RGBIR_StatsEnable(hal, blockPixels != 0);
}

void ConfigureHistograms(IspDrvHandle* handle, ImageSize image, bool on) {
    IspHistoAttr attr;
    IspHistoWindow window;
    if (DrvIsp_SetHistoAttr(handle, image.width, image.height, &attr, &window) == 0) {
        for (u32 histogram = 0; histogram < kHistogramCount; ++histogram) {
            ISP_HISTO_SetWins(*handle->hal, window, histogram);
        }
    }
    SwitchHistograms(*handle->hal, on);
}

constexpr IspAfWindow InPixels(const IspAfWindow& window, ImageSize image) {
    return {window.xStart * image.width / kIspAfWindowScale, window.yStart * image.height / kIspAfWindowScale,
            window.xEnd * image.width / kIspAfWindowScale, window.yEnd * image.height / kIspAfWindowScale};
}

void ConfigureFocus(IspDrvHandle* handle, Isp3AStatsConfig& config, ImageSize image) {
    IspHalHandle& hal = *handle->hal;
    IspAfConfig& af = config.af;
    af.windows.baseWidth = image.width;
    af.windows.baseHeight = image.height;

    HalIsp_AF_FilterAttrConfig(hal, af);
    HalIsp_AF_FilterSqConfig(hal, af);
    HalIsp_AF_YParamConfig(hal, af);
    HalIsp_AF_PreFilterConfig(hal, af);
    HalIsp_AF_YMapConfig(hal, af);
    HalIsp_AF_LdgConfig(hal, af);
    for (u32 index = 0; index < kIspAfWindows; ++index) {
        const IspAfWindow window = InPixels(af.windows.window[index], image);
        DrvIsp_SetAfWin(handle, &window, index, image.width, image.height);
    }
    ISP_AF_SetROIMode(hal, af.windows.roiMode, af.windows.roiCount);
    ISP_AF_StatsEnable(hal, !config.simpleBayer, !config.afApply);
}

}  // namespace

s32 DrvIsp_3A_StatisticConfig(IspDrvHandle* handle, Isp3AStatsConfig* config) {
    if (!DrvIsp_IsOpen(handle)) {
        return -1;
    }
    IspHalHandle& hal = *handle->hal;
    const ImageSize crop{config->crop.width, config->crop.height};
    StatsImages images{.histogram = crop, .af = crop};
    HalIsp_3A_StatisticConfig(hal, *config, images);

    ConfigureRgbIr(hal, *config);
    if (config->yuvInput) {
        SwitchOffColourStatistics(hal);
        return 0;
    }

    if (config->aeEnable) {
        DrvIsp_SetAeWin(handle, &config->aeParam, &config->aeRange, &images.ae);
    }
    ISP_AE_StatsEnable(hal, config->aeEnable != 0);

    DrvIsp_SetAwbWin(handle, &config->awbParam, &config->awbRange, &images.awb);
    ISP_AEAWB_StatsMode(hal, 0);
    ISP_AWB_StatsEnable(hal, config->awbEnable != 0);

    ConfigureHistograms(handle, images.histogram, !config->simpleBayer || config->aeEnable);
    if (images.af.width >= kLeastAfLength && images.af.height >= kLeastAfLength) {
        ConfigureFocus(handle, *config, images.af);
    }
    return 0;
}

s32 DrvIsp_3A_StatisticDisable(IspDrvHandle* handle) {
    SwitchOffColourStatistics(*handle->hal);
    ISP_RGBIR_StatsEnable(*handle->hal, false);
    return 0;
}

s32 DrvIsp_SetAeWin(IspDrvHandle* handle, const IspAeWinParam* param, const IspRect* window, const IspRect* image) {
    if (!IsUsable(*window, *image, kLeastAeWindow, __func__)) {
        return -1;
    }
    ISP_AE_SetWin(*handle->hal, {.blockWidth = OrElse(param->blockWidth, window->width / kIspAeBlocksAcross),
                                 .blockHeight = OrElse(param->blockHeight, window->height / kIspAeBlocksDown),
                                 .x = Centred(window->x, window->width, kIspAeBlocksAcross),
                                 .y = Centred(window->y, window->height, kIspAeBlocksDown)});
    return 0;
}

s32 DrvIsp_SetAwbWin(IspDrvHandle* handle, IspAwbWinParam* param, const IspRect* window, const IspRect* image) {
    if (!IsUsable(*window, *image, kLeastAwbWindow, __func__)) {
        return -1;
    }
    // More blocks would be written past the AWB area.
    if (param->blocksAcross > kIspAwbMaxBlocksAcross || param->blocksDown > kIspAwbMaxBlocksDown) {
        ISP_ERROR_HERE();
        return -1;
    }
    const IspAwbWinParam grid{
        .blocksAcross = FitBlocks(param->blocksAcross, kAwbDefaults.blocksAcross, window->width, kLeastAwbBlock.width),
        .blocksDown = FitBlocks(param->blocksDown, kAwbDefaults.blocksDown, window->height, kLeastAwbBlock.height),
        .sampleWidth = OrElse(param->sampleWidth, kAwbDefaults.sampleWidth),
        .sampleHeight = OrElse(param->sampleHeight, kAwbDefaults.sampleHeight),
        .darkSampleWidth = OrElse(param->darkSampleWidth, kAwbDefaults.darkSampleWidth),
        .darkSampleHeight = OrElse(param->darkSampleHeight, kAwbDefaults.darkSampleHeight),
        .scale = OrElse(param->scale, kAwbDefaults.scale),
    };
    return ISP_AWB_SetWin(*handle->hal, *window, grid);
}

s32 DrvIsp_AWB_StatisticConfigHDR(IspDrvHandle* handle, Isp3AStatsConfig* config, u32 source) {
    if (!DrvIsp_IsOpen(handle)) {
        return -1;
    }
    const IspRect image = HalIsp_AWB_StatisticSrcConfig(*handle->hal, *config, source);
    DrvIsp_SetAwbWin(handle, &config->awbParam, &config->awbRange, &image);
    return 0;
}

s32 DrvIsp_SetHistoAttr(IspDrvHandle* handle, u32 width, u32 height, IspHistoAttr* attr, IspHistoWindow* window) {
    if (!IsLargeEnough({width, height}, kLeastHistogramImage, __func__)) {
        return -1;
    }
    const auto across = static_cast<u16>(std::min(width / kLeastHistogramBlockWidth, kMostHistogramBlocks.width));
    const auto down = static_cast<u16>(std::min(height, kMostHistogramBlocks.height));
    *attr = {.blockWidth = static_cast<u16>(width / across),
             .blockHeight = static_cast<u16>(height / down),
             .blocksAcross = across,
             .blocksDown = down};
    *window = {.xStart = 0, .xCount = across, .yStart = 0, .yCount = down};
    ISP_HISTO_SetAttr(*handle->hal, *attr);
    return 0;
}

s32 DrvIsp_SetAfWin(IspDrvHandle* handle, const IspAfWindow* window, u32 index, u32 width, u32 height) {
    constexpr u32 kBayerCell = 2;
    IspAfWindow clipped = *window;
    if (clipped.xEnd >= width || clipped.yEnd >= height) {
        ISP_ERROR("[%s] AfWin_changed(%d):%d, %d, %d, %d, ~W:%d, H:%d~\n", __func__, index, window->xStart,
                  window->yStart, window->xEnd, window->yEnd, width, height);
    }
    if (clipped.xEnd >= width) {
        clipped.xEnd = width - kBayerCell;
    }
    if (clipped.yEnd >= height) {
        clipped.yEnd = height - kBayerCell;
    }
    return ISP_AF_SetWins(*handle->hal, clipped, index);
}
