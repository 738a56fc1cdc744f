// The AE, AWB and histogram engines, which share a bank, and the choice of their taps.
#include "isp/hal/statistics.h"

#include "base/math.h"
#include "isp/hal/focus.h"
#include "isp/hal/pipeline.h"
#include "isp/hal/vantor6/registers.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

using namespace stats;

// Configures the statistics engines: which tap of the pipe they read, how the image is cut into
// blocks, and the reciprocals with which they turn sums into averages. HalIsp_3A_StatisticConfig
// picks the taps and reports the image size that belongs to each engine; the window setters then
// turn sizes into register values. Sizes and counts are held less one, so they must be at least 1
// when they arrive here. A block's reciprocals depend on its size, and are therefore written in
// the same call as the size.
constexpr Field<> kStatsMode{Offset(0x02), Bit(0)};
constexpr Flag kAeEnable{Offset(0x04), Bit(0)};
constexpr Flag kAwbEnable{Offset(0x04), Bit(4)};
constexpr Field<> kHistogramSource{Offset(0x0A), LowBits(4)};
constexpr Field<> kAeInterruptRow{Offset(0x2C), LowBits(5)};
constexpr Reg kAeReciprocals = Offset(0x70);
constexpr Field<> kAeShift{Offset(0x7C), LowBits(4)};
constexpr Field<> kAwbSampleLastColumn{Offset(0x90), LowBits(11)};
constexpr Field<> kAwbSampleLastLine{Offset(0x92), LowBits(11)};
constexpr Reg kAwbReciprocals = Offset(0xA0);
constexpr Field<> kHistogramBlockLastColumn{Offset(0xC2), LowBits(11)};
constexpr Field<> kHistogramBlockLastLine{Offset(0xC4), LowBits(11)};
constexpr Field<> kHistogramLastBlockAcross{Offset(0xC6), LowBits(7)};
constexpr Field<> kHistogramLastBlockDown{Offset(0xC8), LowBits(7)};
constexpr Field<> kHistogramX{Offset(0xCA), kCoordinate};
constexpr Field<> kHistogramY{Offset(0xCC), kCoordinate};
constexpr Reg kHistogramReciprocals = Offset(0xF0);
constexpr Field<> kHistogramMode{Offset(0xFC), LowBits(4)};

// The registers of one histogram. Its window takes four consecutive fields starting at xStart, so
// the other three are found by stepping from it, and the table below needs just the first.
struct Histogram {
    Flag enable;
    Flag windowed;
    Field<> xStart;

    constexpr Field<> XCountLessOne() const { return xStart.Next(1); }
    constexpr Field<> YStart() const { return xStart.Next(2); }
    constexpr Field<> YCountLessOne() const { return xStart.Next(3); }
};
constexpr Histogram kHistograms[kHistogramCount] = {
    {{Offset(0x04), Bit(8)}, {Offset(0xC0), Bit(0)}, {Offset(0xD2), LowBits(7)}},
    {{Offset(0x04), Bit(12)}, {Offset(0xC0), Bit(4)}, {Offset(0xDA), LowBits(7)}},
};

// Early enough for AE to run before the next frame starts.
constexpr u32 kEarlyAeRow = 29;

// The engines divide a sum by multiplying it with a reciprocal, which they hold in 1/65536, less one.
constexpr u32 kOne = 65536;

// The pixels of red, green and blue in a block, and again for a block that starts on the other Bayer phase.
using PixelCounts = std::array<u32, 6>;

// Splits a block into red, green and blue for both phases; green is whatever the other two leave.
// A 5 x 3 block has 3 even and 2 odd columns, 2 even and 1 odd lines, which gives 3, 8, 4 for one
// phase and 2, 7, 6 for the other, 15 pixels each time. With even sides the two phases come out
// alike.
constexpr PixelCounts CountPixels(u32 width, u32 height) {
    const u32 evenColumns = (width + 1) / 2;
    const u32 oddColumns = width / 2;
    const u32 evenLines = (height + 1) / 2;
    const u32 oddLines = height / 2;
    const u32 rising = oddLines * evenColumns + evenLines * oddColumns;
    const u32 falling = oddLines * oddColumns + evenLines * evenColumns;
    return {oddLines * evenColumns, width * height - rising,  evenLines * oddColumns,
            oddLines * oddColumns,  width * height - falling, evenLines * evenColumns};
}

// Divides in hundredths and adds 50 to round to the nearest. For 11 pixels, 6553600 / 11 is
// 595781, and with 50 added and the hundredths dropped it is 5958. The count must not be zero.
constexpr u32 AeReciprocal(u32 count) {
    return (kOne * 100 / count + 50) / 100;
}

// Rounds to the nearest by adding half the divisor first: for 11 pixels, 65541 / 11 is 5958. The
// count must not be zero.
constexpr u32 HistogramReciprocal(u32 count) {
    return (kOne + count / 2) / count;
}

// Writes the six reciprocals in the order in which CountPixels returns the counts.
void SetReciprocals(IspBank bank, Reg first, const PixelCounts& counts, u32 (*reciprocal)(u32)) {
    for (u32 phase = 0; phase < counts.size(); ++phase) {
        // A block one pixel wide or high lacks some colours in a phase, and their count of zero
        // must not reach the division. A count of one gives 65536, which fits in sixteen bits
        // because one is taken off.
        bank.Write(first.Next(phase), counts[phase] != 0 ? reciprocal(counts[phase]) - 1 : kFullMask);
    }
}

// A sample is whole Bayer cells, and no larger than its block.
constexpr u32 SampleLength(u32 wanted, u32 least, u32 block) {
    // With a least length of 4 and a block of 7, a wish for 9 is cut to 7 and then aligned down to
    // 6. A wish of 2 gives the least length of 4, without a look at the block.
    return wanted >= least ? AlignDown(std::min(wanted, block), 2) : least;
}

void SetAwbSample(IspBank bank, u32 width, u32 height, u32 scale) {
    bank.Set(kAwbSampleLastColumn, width - 1);
    bank.Set(kAwbSampleLastLine, height - 1);

    // A quarter of a sample's pixels are red, a quarter blue and half green. For 8 x 8 pixels and
    // a scale of 1 that is 65536 / 16 - 1 = 4095 for red and blue, and 65536 / 32 - 1 = 2047 for
    // green. The lower limit of 1 keeps a tiny sample from dividing by zero. The scale must be at
    // least 1, or the subtraction wraps.
    const u32 redOrBlue = scale * (kOne / std::max(width * height / 4, 1u)) - 1;
    const u32 green = scale * (kOne / std::max(width * height / 2, 1u)) - 1;
    // Red, green, blue for one phase and then for the other. They repeat because a sample of whole
    // Bayer cells has the same counts in both.
    const u32 reciprocals[] = {redOrBlue, green, redOrBlue, redOrBlue, green, redOrBlue};
    for (u32 phase = 0; phase < std::size(reciprocals); ++phase) {
        bank.Write(kAwbReciprocals.Next(phase), reciprocals[phase]);
    }
}

// Checks a source against the engine's own range and writes it if it fits; otherwise the engine
// keeps its tap and the caller gets -1. The caller's name is passed in because __func__ would name
// this helper in the log.
s32 SelectSource(IspBank bank, Field<> field, u32 source, u32 lastSource, const char* caller) {
    if (source < kIspStatsSourceFirst || source > lastSource) {
        ISP_ERROR("[%s] line:0x%d error.\n", caller, __LINE__);
        return -1;
    }
    bank.Set(field, source);
    return 0;
}

// A range with neither width nor height stands for the whole image. The image is then set to the
// same rectangle, so that the two agree; a range that is already given leaves both as they came.
void SettleRange(IspRect& range, IspRect& image, ImageSize size) {
    if (range.width == 0 && range.height == 0) {
        range = {.x = 0, .y = 0, .height = size.height, .width = size.width};
        image = range;
    }
}

}  // namespace

// Also writes to `config`: empty AE and AWB ranges are filled in there, and
// HalIsp_AWB_StatisticSrcConfig later returns the AWB image from such a config.
void HalIsp_3A_StatisticConfig(IspHalHandle& hal, Isp3AStatsConfig& config, StatsImages& images) {
    ISP_Gamma16to12_Enable(hal, config.gamma16to12 != 0);
    ISP_AE_SetIntBlockRowNum(hal, kEarlyAeRow);

    // This one test decides both the taps and the size. They must change together, since the HDR
    // taps see the cropped image and the others the full input.
    const bool hdr = config.hdrPipe != 0;
    ISP_AE_SourceSelect(hal, hdr ? kIspStatsSourceHdrAfterGain : kIspStatsSourceAfterGain);
    ISP_AWB_SourceSelect(hal, hdr ? kIspStatsSourceHdrBeforeWb : kIspStatsSourceBeforeWb);
    ISP_HISTO_SourceSelect(hal, hdr ? kIspStatsSourceHdrAfterGain : kIspStatsSourceAfterGain);
    ISP_AF_SourceSelect(hal, config.af.source);

    const ImageSize sensorPipe{config.inputWidth, config.inputHeight};
    const ImageSize secondPipe{config.crop.width, config.crop.height};
    const ImageSize size = hdr ? secondPipe : sensorPipe;
    SettleRange(config.aeRange, config.aeImage, size);
    SettleRange(config.awbRange, config.awbImage, size);
    images.ae = config.aeImage;
    images.awb = config.awbImage;
    images.histogram = size;

    // The focus tap is the caller's choice and does not follow `hdr`, so its image size is derived
    // from the tap. The two taps of the sensor pipe are tested by name first, and the rest of the
    // range belongs to the second pipe. A source outside it leaves images.af unchanged.
    const u32 afSource = config.af.source;
    if (afSource == kIspStatsSourceBeforeWb || afSource == kIspStatsSourceAfterGain) {
        images.af = sensorPipe;
    } else if (afSource >= kIspStatsSourceFirst && afSource <= kIspStatsSourceHdrAfterGain) {
        images.af = secondPipe;
    }
}

IspRect HalIsp_AWB_StatisticSrcConfig(IspHalHandle& hal, const Isp3AStatsConfig& config, u32 source) {
    ISP_AWB_SourceSelect(hal, source);
    return config.awbImage;
}

void ISP_AEAWB_StatsMode(IspHalHandle& hal, u32 mode) {
    hal.ae_awb_stats.Set(kStatsMode, mode);
}

void ISP_AE_StatsEnable(IspHalHandle& hal, bool enable) {
    hal.ae_awb_stats.Set(kAeEnable, enable);
}

s32 ISP_AE_SourceSelect(IspHalHandle& hal, u32 source) {
    return SelectSource(hal.ae_awb_stats, kAeSource, source, kIspStatsSourceHdrAfterGain, __func__);
}

void ISP_AE_SetWin(IspHalHandle& hal, const AeGrid& grid) {
    const IspBank bank = hal.ae_awb_stats;
    bank.Set(kAeBlockLastColumn, grid.blockWidth - 1);
    bank.Set(kAeBlockLastLine, grid.blockHeight - 1);
    bank.Set(kAeX, grid.x);
    bank.Set(kAeY, grid.y);
    bank.Set(kAeShift, 0);
    SetReciprocals(bank, kAeReciprocals, CountPixels(grid.blockWidth, grid.blockHeight), AeReciprocal);
}

// Adds back the one that ISP_AE_SetWin took off, so the caller gets the size of a block and not
// its last index.
ImageSize ISP_AE_GetWin(IspHalHandle& hal) {
    return {hal.ae_awb_stats.Get(kAeBlockLastColumn) + 1, hal.ae_awb_stats.Get(kAeBlockLastLine) + 1};
}

void ISP_AE_SetIntBlockRowNum(IspHalHandle& hal, u32 row) {
    hal.ae_awb_stats.Set(Clamped(kAeInterruptRow, row));
}

void ISP_AWB_StatsEnable(IspHalHandle& hal, bool enable) {
    hal.ae_awb_stats.Set(kAwbEnable, enable);
}

bool ISP_AWB_GetStatsEnable(IspHalHandle& hal) {
    return hal.ae_awb_stats.Get(kAwbEnable);
}

// The list of sources ends at another tap for AWB than for AE and the histogram.
s32 ISP_AWB_SourceSelect(IspHalHandle& hal, u32 source) {
    return SelectSource(hal.ae_awb_stats, kAwbSource, source, kIspStatsSourceHdrBeforeWb, __func__);
}

u32 ISP_AWB_GetSourceSelect(IspHalHandle& hal) {
    return hal.ae_awb_stats.Get(kAwbSource);
}

// Divides the window into equal blocks and centres the grid in it. A grid without blocks is
// refused before any register is written. There must be at least as many columns and lines as
// blocks, so that no block is empty.
s32 ISP_AWB_SetWin(IspHalHandle& hal, const IspRect& window, const IspAwbWinParam& grid) {
    constexpr u32 kLeastSampleWidth = 4;
    constexpr u32 kLeastSampleHeight = 2;
    if (grid.blocksAcross == 0 || grid.blocksDown == 0) {
        return -1;
    }
    // The window gives its width and height less one, so 1919 stands for 1920 columns.
    const u32 columns = window.width + 1;
    const u32 lines = window.height + 1;
    const u32 blockWidth = columns / grid.blocksAcross;
    const u32 blockHeight = lines / grid.blocksDown;

    const IspBank bank = hal.ae_awb_stats;
    // The columns that the division leaves over are split between both sides. With 1920 columns
    // and 90 blocks, a block is 21 wide, 30 columns are left, and the grid starts 15 further
    // right.
    bank.Set(kAwbX, window.x + columns % grid.blocksAcross / 2);
    bank.Set(kAwbY, window.y + lines % grid.blocksDown / 2);
    bank.Set(kAwbLastBlockAcross, grid.blocksAcross - 1);
    bank.Set(kAwbLastBlockDown, grid.blocksDown - 1);
    bank.Set(kAwbBlockLastColumn, blockWidth - 1);
    bank.Set(kAwbBlockLastLine, blockHeight - 1);
    SetAwbSample(bank, SampleLength(grid.sampleWidth, kLeastSampleWidth, blockWidth),
                 SampleLength(grid.sampleHeight, kLeastSampleHeight, blockHeight), grid.scale);
    return 0;
}

s32 ISP_HISTO_StatsEnable(IspHalHandle& hal, bool enable, u32 histogram) {
    if (histogram >= kHistogramCount) {
        return -1;
    }
    hal.ae_awb_stats.Set(kHistograms[histogram].enable, enable);
    return 0;
}

s32 ISP_HISTO_SourceSelect(IspHalHandle& hal, u32 source) {
    return SelectSource(hal.ae_awb_stats, kHistogramSource, source, kIspStatsSourceHdrAfterGain, __func__);
}

// Takes no histogram index: the grid, the mode and the reciprocals are common to the histograms,
// while enable and window are set for each by index.
void ISP_HISTO_SetAttr(IspHalHandle& hal, const IspHistoAttr& attr) {
    const IspBank bank = hal.ae_awb_stats;
    bank.Set(kHistogramMode, attr.mode);
    bank.Set(kHistogramBlockLastColumn, attr.blockWidth - 1);
    bank.Set(kHistogramBlockLastLine, attr.blockHeight - 1);
    bank.Set(kHistogramLastBlockAcross, attr.blocksAcross - 1);
    bank.Set(kHistogramLastBlockDown, attr.blocksDown - 1);
    bank.Set(kHistogramX, attr.x);
    bank.Set(kHistogramY, attr.y);
    SetReciprocals(bank, kHistogramReciprocals, CountPixels(attr.blockWidth, attr.blockHeight), HistogramReciprocal);
}

s32 ISP_HISTO_SetWins(IspHalHandle& hal, const IspHistoWindow& window, u32 histogram) {
    if (histogram >= kHistogramCount) {
        return -1;
    }
    const Histogram& fields = kHistograms[histogram];
    const IspBank bank = hal.ae_awb_stats;
    bank.Set(fields.xStart, window.xStart);
    bank.Set(fields.XCountLessOne(), window.xCount - 1);
    bank.Set(fields.YStart(), window.yStart);
    bank.Set(fields.YCountLessOne(), window.yCount - 1);
    // Set last, when the four fields of the window are in place.
    bank.Set(fields.windowed, true);
    return 0;
}

s32 ISP_HISTO_GetWins(IspHalHandle& hal, IspHistoWindow& window, u32 histogram) {
    if (histogram >= kHistogramCount) {
        return -1;
    }
    const Histogram& fields = kHistograms[histogram];
    const IspBank bank = hal.ae_awb_stats;
    window.xStart = bank.Get(fields.xStart);
    window.xCount = bank.Get(fields.XCountLessOne());
    window.yStart = bank.Get(fields.YStart());
    window.yCount = bank.Get(fields.YCountLessOne());
    return 0;
}

}  // namespace vemo::isp
