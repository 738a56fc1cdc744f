// Reading a channel's input back from the hardware.
#include <array>

#include "vif/drv/probed.h"
#include "vif/hal/input.h"
#include "vif/hal/vantor6/indirect.h"

namespace vemo::vif {
namespace {

using Function = IndirectWindow::Function;

// Thirteen bits, so a count can show at most 8191.
constexpr Bits kCount{0, 12};
constexpr Field<> kCroppedPixels{At(0x50), kCount};
constexpr Field<> kCroppedLines{At(0x51), kCount};
constexpr Field<> kTotalPixels{At(0x54), kCount};
constexpr Field<> kTotalLines{At(0x55), kCount};

// Indexed by the raw source field, so the order must follow the hardware numbers.
// HalVif_SelectSource stores one shared value for BT656 and BT1120, so the two read back alike.
constexpr std::array kSourceNames = {"MIPI0", "MIPI1", "MIPI2", "PARALLEL", "BT656_ITU", "BT656", "BT1120"};
constexpr std::array kInputFormatNames = {"YUV422", "RGB"};
// Indexed by code and not in rising order: code 2 stands for 16 bits and code 3 for 12.
constexpr std::array<u8, 4> kBitsOfPrecisionCode = {8, 10, 16, 12};
// The report reads the field two bits wider than the set-up writes it; an undefined code shows as 0 bits.
constexpr Bits kShownPrecisionCode{4, 7};

void ShowFormatAndCrop(u32 firstChannel, PageWriter& page) {
    const IndirectWindow window(firstChannel);
    window.ReadBack(Function::DataFormat);
    // Has to be taken before the crop is read back, since that replaces the words in the window.
    const u32 code = kShownPrecisionCode.Get(window.Word(0));
    page.Printf("PIX_FMT: %d bits\n", code < kBitsOfPrecisionCode.size() ? kBitsOfPrecisionCode[code] : 0);
    page.Printf("CROP_EN: %d\n", ChannelBlock(firstChannel).Get(kCropEnables));
    window.ReadBack(Function::Crop);
    page.Printf("CROP_START_X: %d - %d\t\n", window.Word(kCropLeft), window.Word(kCropRight));
    page.Printf("CROP_START_Y: %d - %d\t\n", window.Word(kCropTop), window.Word(kCropBottom));
}

void ShowCounters(u32 channel, PageWriter& page) {
    const ByteBank block = ChannelBlock(channel);
    // Only direct registers are read below, but holding the window's lock keeps another report
    // from moving the selectors between the choice and the reading.
    const IndirectWindow window(channel);
    // Goes through the field because calling the selector would write to group 0 whatever the
    // channel.
    block.Set(HalVIF_Crop_Cnt0DbgSelc.field, SubChannelOf(channel));
    block.Set(HalVIF_total_Cnt0DbgSelc.field, SubChannelOf(channel));
    window.Settle(IndirectWindow::kUsualSettleRounds);
    page.Printf("PIXEL_CNT: %d\n", block.Get(kCroppedPixels));
    page.Printf("LINE_CNT: %d\n", block.Get(kCroppedLines));
    page.Printf("TOTAL_PIXEL_CNT: %d\n", block.Get(kTotalPixels));
    page.Printf("TOTAL_LINE_CNT: %d\n", block.Get(kTotalLines));
}

}  // namespace

// Exported, so it answers only once the probe has found the VIF.
extern "C" int HalVif_GetInfo(u32 channel, VifChannelInfo* info) {
    constexpr u32 kSettleRounds = 5;
    if (channel >= kChannelCount || info == nullptr || !IsProbed()) {
        return -1;
    }
    const ByteBank block = ChannelBlock(channel);
    // Reading the field directly skips the channel check, so every sub-channel reports the enable
    // bit of its group.
    info->enabled = block.Get(HalVif_SensorChannelEnable.field);
    info->source = block.Get(kSource);
    info->sourceCopy = info->source;
    info->inputFormat = block.Get(HalVif_SensorRgbIn.field);
    info->pixelCount = block.Get(kCroppedPixels);
    info->lineCount = block.Get(kCroppedLines);

    const IndirectWindow window(channel);
    window.ReadBack(Function::DataFormat, kSettleRounds);
    // The raw code from 0 to 3, not a number of bits. It is copied out before the crop read-back
    // replaces the word.
    info->precisionCode = kPrecisionCode.Get(window.Word(0));
    window.ReadBack(Function::Crop, kSettleRounds);
    info->cropX = window.Word(kCropLeft);
    info->cropY = window.Word(kCropTop);
    // Undoes the inclusive edges of HalVif_Crop: 16 and 1935 give 1935 + 1 - 16 = 1920.
    info->cropWidth = window.Word(kCropRight) + 1 - info->cropX;
    info->cropHeight = window.Word(kCropBottom) + 1 - info->cropY;
    return 0;
}

// Fills in the precision code alone and always returns 0. It writes through info without a check,
// so the pointer must be valid.
int HalVif_GetDataPrecInfo(u32 channel, VifChannelInfo* info) {
    constexpr u32 kSettleRounds = 10;
    const IndirectWindow window(channel);
    window.ReadBack(Function::DataFormat, kSettleRounds);
    info->precisionCode = kPrecisionCode.Get(window.Word(0));
    return 0;
}

MeasuredSize HalVif_GetVifInfo(u32 channel) {
    return {ChannelBlock(channel).Get(kTotalPixels), ChannelBlock(channel).Get(kTotalLines)};
}

void HalVif_ShowInfo(u32 channel, PageWriter& page) {
    // The enable bit and the input format are read through controls that may answer 0 for other
    // sub-channels, so they are asked for the first one. The counters belong to the channel
    // itself.
    const u32 firstChannel = FirstChannelOf(GroupOf(channel));
    const u32 source = ChannelBlock(channel).Get(kSource);
    page.Printf("CH_EN: %d\n", HalVif_SensorChannelEnable(firstChannel));
    page.Printf("SRC: %s\n", source < kSourceNames.size() ? kSourceNames[source] : "UNKNOWN");
    page.Printf("INPUT_FMT: %s\n", kInputFormatNames[HalVif_SensorRgbIn(firstChannel)]);
    // Each helper opens a window of its own and gives it up on return, so this method must not
    // hold one around the calls.
    ShowFormatAndCrop(firstChannel, page);
    ShowCounters(channel, page);
}

}  // namespace vemo::vif
