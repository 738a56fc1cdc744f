// Measures the scene from the grid of cell luminances.
#include <cstring>

#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"
#include "ispalgo/tuning/fixed_point.h"

namespace vemo::ae {
namespace {

// Window sides are 1024ths of the grid's.
constexpr u32 kMinWindowRatio = 4;
constexpr u32 kCentreWindowRatio = 409;  // 40 %
constexpr s32 kRowOffsetScale = 90;      // a row offset counts 90ths of the grid's height
constexpr u32 kTopShare = 10;
constexpr u32 kIrOffset = 208930;
constexpr u32 kMaxLv = 200;  // tenths

using Bounds = std::array<u8, kMaxGridSide + 1>;

// Rounds to the nearest cell: 409 / 1024 of 32 cells is 13. There is at least one cell per block
// as long as the grid has that many; otherwise some blocks stay empty.
u32 WindowCells(u32 gridCells, u32 ratio, u32 blocks) {
    const u32 cells = (gridCells * Bound(ratio, kMinWindowRatio, kUnity) + kUnity / 2) >> kUnityBits;
    return std::min(std::max(cells, blocks), gridCells);
}

// Block i runs from bounds[i] up to but not including bounds[i + 1]. Cutting 10 cells into 4 gives
// the bounds 0, 3, 5, 8 and 10, so sizes differ by one at most and no cell is lost. `end` must not
// lie before `start`, as the subtraction is unsigned.
void CutIntoBlocks(Bounds& bounds, u32 start, u32 end, u32 blocks) {
    for (u32 i = 0; i < blocks; ++i) {
        bounds[i] = start + (i * (end - start) + blocks / 2) / blocks;
    }
    bounds[blocks] = end;
}

u32 BlockCounts(const Window& window) {
    return window.blocksDown << 16 | window.blocksAcross;
}

u32 BlockLuma(const Window& window, const IspAeBlock* cells, u32 gridWidth, u32 across, u32 down) {
    const u32 left = window.columnBounds[across];
    const u32 right = window.columnBounds[across + 1];
    u32 sum = 0;
    u32 count = 0;
    for (u32 row = window.rowBounds[down]; row < window.rowBounds[down + 1]; ++row, count += right - left) {
        for (u32 column = left; column < right; ++column) {
            sum += cells[row * gridWidth + column].y;
        }
    }
    // The mean is in tenths of a level, like the other luminances here; a block without cells
    // counts as 0.
    return count == 0 ? 0 : (sum * 10 + count / 2) / count;
}

// Without a weight table every block weighs the same.
void MeterWindow(Window& window, const IspAeBlock* cells, u32 gridWidth, const u8* weights) {
    u32 sum = 0;
    u32 weightedSum = 0;
    u32 totalWeight = 0;
    auto end = window.sortedLuma.begin();
    for (u32 down = 0; down < window.blocksDown; ++down) {
        for (u32 across = 0; across < window.blocksAcross; ++across) {
            const u32 luma = BlockLuma(window, cells, gridWidth, across, down);
            // The table's rows are kMaxGridSide long however many blocks the window has.
            const u32 weight = weights ? weights[down * kMaxGridSide + across] : 1;
            sum += luma;
            weightedSum += weight * luma;
            totalWeight += weight;
            *end++ = luma;
        }
    }
    window.weightedLuma = RoundedQuotient(weightedSum, totalWeight);
    window.meanLuma = RoundedQuotient(sum, window.BlockCount());
    // Only the entries filled in this frame are sorted, darkest first; pAE_CalSortYByPcent relies
    // on that order.
    std::sort(window.sortedLuma.begin(), end, [](const s32& a, const s32& b) { return tuning::compare(&a, &b) < 0; });
}

template <u32 kBins>
void TakeBins(Histogram<kBins>& histogram, const u16* bins) {
    // A missing histogram empties the bins. Queries then find no pixels and answer gray, not the
    // level of an earlier frame.
    if (bins) {
        std::memcpy(histogram.bins.data(), bins, sizeof histogram.bins);
    } else {
        histogram.bins.fill(0);
    }
}

void MeterInfrared(AeContext* ae) {
    RgbIrState& ir = ae->rgbIr;
    if (!ae->settings.rgbIr.enable) {
        ir.level = ir.mean = ir.top = ir.visibleTop = 0;
        return;
    }
    // The infrared total has to be renewed before the queries below. The luminance histogram was
    // summarised earlier, in pAE_CalLumY.
    AE_FindIRHistInfo(ae);
    ir.mean = QueryInfrared(ae, kPerMille).luma;
    ir.level = Saturate<u16>(Quotient(kFeedbackUnity * ir.mean + kIrOffset, ir.feedback));
    ir.top = QueryInfrared(ae, kTopShare).luma;
    const u32 visibleTop = QueryLuma(ae, End::Bright, kTopShare).luma;
    // Divides the ISP gain out again: a top luminance of 2000 at 2x counts as 1000.
    ir.visibleTop = Saturate<u16>(Quotient(visibleTop * kUnity, ae->longTrack.exposure.values.ispGain));
}

}  // namespace

bool HasUsableGrid(const AeInputParam& input) {
    const auto fits = [](u32 side) { return side >= 1 && side <= kMaxGridSide; };
    return input.statistics && fits(input.gridWidth) && fits(input.gridHeight);
}

void LayOutWindows(AeContext* ae, bool secondCoversFrame) {
    const Window* windows = ae->scene.windows;
    ae->ops.SetNthWin(ae, 0, kUnity, kUnity, 0, 0, BlockCounts(windows[0]));
    if (secondCoversFrame) {
        // Uses the first window's block counts, so that the blocks of both windows cover the same
        // cells.
        ae->ops.SetNthWin(ae, 1, kUnity, kUnity, 0, 0, BlockCounts(windows[0]));
    } else {
        ae->ops.SetNthWin(ae, 1, kCentreWindowRatio, kCentreWindowRatio, 0, 0, BlockCounts(windows[1]));
    }
    ae->scene.windowsFitFullGrid = ae->input->gridWidth == kMaxGridSide && ae->input->gridHeight == kMaxGridSide;
}

// Centres a window on the grid and then shifts it, the columns by cells and the rows by 90ths of
// the height. Of 32 columns a 13 wide window takes 9 to 21. Any index other than 0 means the
// second window, and `counts` is packed as in BlockCounts.
s32 pAE_SetNthWin(AeContext* ae, u32 index, u32 widthRatio, u32 heightRatio, u32 columnOffset, s32 rowOffset,
                  u32 counts) {
    Window& window = ae->scene.windows[index != 0];
    window.blocksAcross = Bound(counts & 0xFFFF, 1, kMaxGridSide);
    window.blocksDown = Bound(counts >> 16, 1, kMaxGridSide);

    const u32 gridWidth = std::min(ae->input->gridWidth, kMaxGridSide);
    const u32 width = WindowCells(gridWidth, widthRatio, window.blocksAcross);
    const u32 left = std::min(columnOffset + (gridWidth - width) / 2, gridWidth);
    CutIntoBlocks(window.columnBounds, left, std::min(left + width, gridWidth), window.blocksAcross);

    // Signed, unlike the width, because a row offset may be negative: -15 on 30 rows moves the
    // window up by 5.
    const s32 gridHeight = std::min(ae->input->gridHeight, kMaxGridSide);
    const s32 height = WindowCells(gridHeight, heightRatio, window.blocksDown);
    const s32 top = Bound((gridHeight - height) / 2 + rowOffset * gridHeight / kRowOffsetScale, 0, gridHeight);
    CutIntoBlocks(window.rowBounds, top, std::min(top + height, gridHeight), window.blocksDown);
    return 0;
}

s32 pAE_CalLumY(AeContext* ae) {
    const AeInputParam& input = *ae->input;
    Scene& scene = ae->scene;

    TakeBins(scene.histogram, input.histogram);
    TakeBins(scene.irHistogram, input.irHistogram);
    for (u32 bin = 0; Has(ae, AE_TRACE_IR_HISTOGRAM) && bin < kIrHistogramBins; ++bin) {
        CamOsPrintf("[%s] IR Hist[%3d] = %5d\n", __func__, bin, scene.irHistogram.bins[bin]);
    }
    AE_FindHistInfo(ae);

    // Without statistics a window keeps its last measurement.
    if (input.statistics) {
        MeterWindow(scene.windows[0], input.statistics, input.gridWidth, ae->settings.weights[ae->settings.weightType]);
    }
    if (input.secondStatistics) {
        MeterWindow(scene.windows[1], input.secondStatistics, input.gridWidth, nullptr);
    }
    scene.luma = scene.windows[0].weightedLuma;
    MeterInfrared(ae);
    return 0;
}

// A block's share is cut to whole per mille, so a large request covers more blocks than it says. Tuning relies on that.
u32 pAE_CalSortYByPcent(AeContext* ae, u32 index, u32 fromBright, u32 perMille) {
    const Window& window = ae->scene.windows[index != 0];
    const u32 blocks = window.BlockCount();
    // With 300 blocks each stands for 3 per mille, so a request for 100 takes 33 whole blocks and
    // gives the next one a weight of 1. Beyond 1000 blocks the share would be cut to 0, hence the
    // lower bound.
    const u32 blockShare = std::max(kPerMille / blocks, 1u);
    const u32 wholeBlocks = std::min(perMille / blockShare, blocks);
    const auto ranked = [&](u32 rank) { return window.sortedLuma[fromBright ? blocks - 1 - rank : rank]; };

    u32 sum = ranked(std::min(wholeBlocks, blocks - 1)) * (perMille % blockShare);
    for (u32 rank = 0; rank < wholeBlocks; ++rank) {
        sum += ranked(rank) * blockShare;
    }
    return RoundedQuotient(sum, perMille);
}

s32 pAE_GetBV(AeContext* ae) {
    // The brightness that the current exposure is meant for, corrected by how far the unweighted
    // mean lies from gray; a mean of exactly kGrayLuma changes nothing.
    const s32 bv = ae->current.Brightness() + Log2Of(ae->scene.windows[0].meanLuma) - Log2Of(kGrayLuma);
    const AeDayNightParam& dayNight = ae->settings.dayNight;
    ae->scene.night = dayNight.enable && bv < dayNight.bvThreshold;
    return bv;
}

u32 pAE_GetLV(AeContext* ae) {
    // Limited to LV 0 to 20, unlike scene.lv, and based on the bv stored by MeasureScene.
    return Bound(LightValueTenths(ae->scene.bv), 0, kMaxLv);
}

}  // namespace vemo::ae
