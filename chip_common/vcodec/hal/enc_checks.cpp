#include "vcodec/hal/enc_checks.h"

#include <algorithm>
#include <span>

#include "base/math.h"
#include "vcodec/log.h"

// Marks the check as failed and says why; RECOMMEND says what would pass.
#define FAIL(verdict, format, ...)                                        \
    do {                                                                  \
        (verdict).valid = false;                                          \
        VEN_ERROR(kLog, "CFG FAIL : " format __VA_OPT__(, ) __VA_ARGS__); \
    } while (false)
#define RECOMMEND(format, ...) VEN_ERROR(kLog, "RECOMMEND CONFIG PARAMETER : " format __VA_OPT__(, ) __VA_ARGS__)

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Fwcmd;

constexpr u32 kMacroblock = 16;
constexpr u32 kCtu = 64;
constexpr s32 kMaxTemporalId = 6;
constexpr u32 kMaxSliceArgument = 0xFFFF;
constexpr u32 kSlicesByCtuCount = 1;

enum IntraRefresh : u32 { kRefreshOff = 0, kRefreshRows, kRefreshColumns, kRefreshSteps, kRefreshAdaptive };

struct GopPreset {
    u32 size;
    bool reorders;
};

// By preset number, from 1.
constexpr GopPreset kGopPresets[] = {{1, false}, {1, false}, {1, false}, {2, true},
                                     {4, true},  {4, false}, {4, false}, {8, true}};

struct Verdict {
    bool valid = true;
};

PictureSize UnitGrid(const VpuEncOpenParam& config, u32 unit) {
    return {DivRoundUp(config.picWidth, unit), DivRoundUp(config.picHeight, unit)};
}

std::span<const CustomGopEntry> CustomGop(const VpuEncOpenParam& config) {
    return std::span(config.customGop).first(std::min(config.customGopSize, kMaxCustomGopSize));
}

void CheckIntraPeriod(const VpuEncOpenParam& config, u32 gopSize, Verdict& verdict) {
    const u32 period = config.intraPeriod;
    if (period == 0 || gopSize == 0) {
        return;
    }
    const u32 remainder = period % gopSize;
    if ((config.IsH265() && config.decodingRefreshType != 0 && remainder != 0) ||
        (config.bitstreamFormat == Standard::Third && remainder != 1)) {
        FAIL(verdict, "Not support intra period[%d] for the gop structure", period);
        RECOMMEND("Intra period = %d", period - remainder);
    }
    if (remainder == 1 && config.decodingRefreshType == 0) {
        FAIL(verdict, "Not support decoding refresh type[%d] for closed gop structure", config.decodingRefreshType);
        RECOMMEND("Decoding refresh type = IDR");
    }
}

void CheckTemporalIds(const VpuEncOpenParam& config, Verdict& verdict) {
    for (const CustomGopEntry& entry : CustomGop(config)) {
        if (entry.temporalId > kMaxTemporalId) {
            FAIL(verdict, "temporalId %d exceeds MAX_NUM_TEMPORAL_LAYER", entry.temporalId);
            RECOMMEND("Adjust temporal ID under MAX_NUM_TEMPORAL_LAYER(7) in GOP structure");
        }
        if (entry.temporalId < 0) {
            FAIL(verdict, "Must be %d-th temporal_id >= 0", entry.temporalId);
            RECOMMEND("Adjust temporal layer above '0' in GOP structure");
        }
    }
}

void CheckGopStructure(const VpuEncOpenParam& config, Verdict& verdict) {
    if (config.gopPresetIdx == kCustomGopPreset) {
        const auto entries = CustomGop(config);
        const bool inDisplayOrder =
            entries.size() >= 2 && std::ranges::is_sorted(entries, {}, &CustomGopEntry::pocOffset);
        if (!inDisplayOrder) {
            CheckIntraPeriod(config, entries.size(), verdict);
        }
        CheckTemporalIds(config, verdict);
    } else if (config.gopPresetIdx > std::size(kGopPresets)) {
        FAIL(verdict, "Not support gop preset[%d]", config.gopPresetIdx);
    } else if (const GopPreset& preset = kGopPresets[config.gopPresetIdx - 1]; preset.reorders) {
        CheckIntraPeriod(config, preset.size, verdict);
    }
}

// The picture has to be a whole number of the smallest coding unit that is allowed.
void CheckCuSizes(const VpuEncOpenParam& config, Verdict& verdict) {
    if (config.optionSet != 0) {
        return;
    }
    for (const u32 mode : {kCu8x8, kCu16x16, kCu32x32}) {
        const u32 side = 8 * mode;
        if ((config.cuSizeMode & mode) != 0) {
            return;
        }
        if (!IsAligned(config.picWidth, side) || !IsAligned(config.picHeight, side)) {
            FAIL(verdict, "Picture width and height must be aligned with %d pixels when enable CU%dx%d of cuSizeMode ",
                 side, side, side);
            RECOMMEND("cuSizeMode |= 0x%x (CU%dx%d)", mode, side, side);
            return;
        }
    }
}

void CheckWavefront(const VpuEncOpenParam& config, Verdict& verdict) {
    if (config.wavefrontEnable != 1) {
        return;
    }
    const u32 columns = std::max(UnitGrid(config, kCtu).width, 1u);
    if (config.independSliceMode == kSlicesByCtuCount && config.independSliceModeArg % columns != 0) {
        FAIL(verdict,
             "If WaveFrontSynchro(WPP) '1', the number of IndeSliceArg(ctb_num) must be multiple of num_ctb_in_width");
        RECOMMEND("IndeSliceArg = num_ctb_in_width * a");
    }
    if (config.dependSliceMode != 0) {
        FAIL(verdict, "If WaveFrontSynchro(WPP) '1', the option of multi-slice must be '0'");
        RECOMMEND("independSliceMode = 0, dependSliceMode = 0");
    }
}

void CheckSlices(const VpuEncOpenParam& config, Verdict& verdict) {
    if (config.independSliceMode == 0 && config.dependSliceMode != 0) {
        FAIL(verdict, "If independSliceMode is '0', dependSliceMode must be '0'");
        RECOMMEND("independSliceMode = 1, independSliceModeArg = TotalCtuNum");
    }
    if (config.independSliceMode == kSlicesByCtuCount && config.dependSliceMode == kSlicesByCtuCount &&
        config.dependSliceModeArg > config.independSliceModeArg) {
        FAIL(verdict,
             "If independSliceMode & dependSliceMode is both '1' (multi-slice with ctu count), must be "
             "independSliceModeArg >= dependSliceModeArg");
        RECOMMEND("dependSliceMode = 0");
    }
    if (config.independSliceMode != 0 && config.independSliceModeArg > kMaxSliceArgument) {
        FAIL(verdict, "If independSliceMode is not 0, must be independSliceModeArg <= 0xFFFF");
    }
    if (config.dependSliceMode != 0 && config.dependSliceModeArg > kMaxSliceArgument) {
        FAIL(verdict, "If dependSliceMode is not 0, must be dependSliceModeArg <= 0xFFFF");
    }
}

void CheckConformanceWindow(const ConformanceWindow& window, Verdict& verdict) {
    const std::pair<const char*, s32> edges[] = {
        {"top", window.top}, {"bot", window.bottom}, {"left", window.left}, {"right", window.right}};
    for (const auto& [name, samples] : edges) {
        if (samples % 2 != 0) {
            FAIL(verdict, "conf_win_%s : %d value is not available. The value should be equal to multiple of 2.", name,
                 samples);
        }
    }
}

void CheckLossless(const VpuEncOpenParam& config, Verdict& verdict) {
    if (config.losslessEnable == 0) {
        return;
    }
    if (config.noiseReduction.enable != std::array<u32, 3>{}) {
        FAIL(verdict, "LosslessCoding and NoiseReduction (EnNrY, EnNrCb, and EnNrCr) cannot be used simultaneously.");
    }
    if (config.background.enable != 0) {
        FAIL(verdict, "LosslessCoding and BgDetect cannot be used simultaneously.");
    }
    if (config.rcEnable != 0) {
        FAIL(verdict, "osslessCoding and RateControl cannot be used simultaneously.");
    }
    if (config.roiEnable != 0) {
        FAIL(verdict, "LosslessCoding and Roi cannot be used simultaneously.");
    }
    if (config.intraTransformSkip == 0) {
        FAIL(verdict, "IntraTransSkip must be enabled when LosslessCoding is enabled.");
    }
}

bool IntraRefreshFits(const VpuEncOpenParam& config) {
    const PictureSize grid = UnitGrid(config, config.IsH265() ? kCtu : kMacroblock);
    const u32 amount = config.intraRefreshArg;
    if (amount == 0) {
        return false;
    }
    switch (config.intraRefreshMode) {
    case kRefreshRows:
        return amount <= grid.height;
    case kRefreshColumns:
        return amount <= grid.width;
    case kRefreshSteps:
        return amount <= grid.width * grid.height;
    case kRefreshAdaptive:
        return amount <= grid.width * grid.height && config.losslessEnable == 0 && config.roiEnable == 0;
    default:
        return true;
    }
}

void SettleIntraRefresh(VpuEncOpenParam& config) {
    if (config.intraRefreshMode == kRefreshOff || IntraRefreshFits(config)) {
        return;
    }
    VEN_WARN(kLog, "CFG fail:force off gdr. mode 0x%x, arg 0x%x, width 0x%x, height 0x%x, lossless 0x%x, roi 0x%x",
             config.intraRefreshMode, config.intraRefreshArg, config.picWidth, config.picHeight, config.losslessEnable,
             config.roiEnable);
    config.intraRefreshMode = kRefreshOff;
    config.intraRefreshArg = 0;
    config.h264IntraRefreshMode = kRefreshOff;
    config.h264IntraRefreshArg = 0;
}

void SettleSliceRows(VpuEncOpenParam& config) {
    if (config.multiSliceRows == 0) {
        return;
    }
    const PictureSize grid = CodingUnits(config);
    const u32 rows = config.IsH264() ? config.multiSliceRows : DivRoundUp(config.multiSliceRows, 2);
    if (rows <= grid.height) {
        config.h264SliceArg = rows * grid.width;
        config.independSliceModeArg = rows * grid.width;
        return;
    }
    VEN_WARN(kLog, "CFG fail:force off muti slice. sliceRow 0x%x, width 0x%x, height 0x%x", config.multiSliceRows,
             config.picWidth, config.picHeight);
    config.multiSliceRows = 0;
    config.h264SliceMode = 0;
    config.h264SliceArg = 0;
    config.independSliceMode = 0;
    config.independSliceModeArg = 0;
}

// The temporal id of each picture coded so far, by POC, over two periods of the GOP.
class CodedPictures {
public:
    static constexpr s32 kUnknown = -1;

    CodedPictures() {
        _temporalIds.fill(kUnknown);
        _temporalIds.front() = 0;
    }

    s32 TemporalId(s64 poc) const { return Holds(poc) ? _temporalIds[poc] : kUnknown; }
    void Record(s64 poc, s32 temporalId) {
        if (Holds(poc)) {
            _temporalIds[poc] = temporalId;
        }
    }

private:
    bool Holds(s64 poc) const { return poc >= 0 && poc < std::ssize(_temporalIds); }

    std::array<s32, 2 * kMaxCustomGopSize + 1> _temporalIds;
};

void CheckEntryRanges(std::span<const CustomGopEntry> entries, Verdict& verdict) {
    u32 number = 0;
    for (const CustomGopEntry& entry : entries) {
        ++number;
        if (entry.pocOffset < 1) {
            FAIL(verdict, "the POC of the %d-th picture must be greater then -1", number);
        }
        if (entry.pocOffset > std::ssize(entries)) {
            FAIL(verdict, "the POC of the %d-th picture must be less then GopSize + 1", number);
        }
        if (entry.temporalId < 0) {
            FAIL(verdict, "the temporal_id of the %d-th picture must be greater than -1", number);
        }
    }
}

void CheckFirstReference(const CustomGopEntry& entry, s32 referenceId, Verdict& verdict) {
    if (referenceId == CodedPictures::kUnknown) {
        FAIL(verdict,
             "the 1st reference picture cannot be used as the reference of the picture (POC %d) in encoding order",
             entry.pocOffset);
    }
    if (referenceId > entry.temporalId) {
        FAIL(verdict, "the temporal_id of the picture (POC %d) is wrong", entry.pocOffset);
    }
    if (entry.refPocL0 >= entry.pocOffset) {
        FAIL(verdict, "the POC of the 1st reference picture of %d-th picture is wrong", entry.pocOffset);
    }
}

void CheckSecondReference(const CustomGopEntry& entry, s32 referenceId, Verdict& verdict) {
    if (referenceId == CodedPictures::kUnknown) {
        FAIL(verdict,
             "the 2nd reference picture cannot be used as the reference of the picture (POC %d) in encoding order",
             entry.pocOffset);
    }
    if (referenceId > entry.temporalId) {
        FAIL(verdict, "the temporal_id of %d-th picture is wrong", entry.pocOffset);
    }
    if (entry.refPocL1 == entry.pocOffset) {
        FAIL(verdict, "the POC of the 2nd reference picture of %d-th picture is wrong", entry.pocOffset);
    }
}

}  // namespace

PictureSize CodingUnits(const VpuEncOpenParam& config) {
    return UnitGrid(config, config.IsH264() ? kMacroblock : kCtu);
}

bool CheckEncCommonParamValid(VpuEncOpenParam& config) {
    Verdict verdict;
    CheckGopStructure(config, verdict);
    CheckCuSizes(config, verdict);
    CheckWavefront(config, verdict);
    CheckSlices(config, verdict);
    CheckConformanceWindow(config.conformance, verdict);
    if (config.cuSizeMode == 0) {
        FAIL(verdict, " EnCu8x8, EnCu16x16, and EnCu32x32 must be equal to 1 respectively.");
    }
    CheckLossless(config, verdict);
    SettleIntraRefresh(config);
    SettleSliceRows(config);
    return verdict.valid;
}

bool CheckEncRcParamValid(const VpuEncOpenParam& config) {
    Verdict verdict;
    if (config.rcEnable == 0) {
        return true;
    }
    if (config.minQpI > config.maxQpI || config.minQpP > config.maxQpP || config.minQpB > config.maxQpB) {
        FAIL(verdict, "Not allowed MinQP > MaxQP");
        RECOMMEND("MinQP = MaxQP");
    }
    const FrameRate rate = FrameRate::Unpack(config.frameRateInfo);
    if (config.bitRate <= rate.numerator / rate.denominator) {
        FAIL(verdict, "Not allowed EncBitRate <= FrameRate");
        RECOMMEND("EncBitRate = FrameRate * 10000");
    }
    return verdict.valid;
}

// References may reach back into the period before, so they are judged in the second of two.
bool CheckEncCustomGopParamValid(const VpuEncOpenParam& config) {
    const auto entries = CustomGop(config);
    Verdict verdict;
    CheckEntryRanges(entries, verdict);

    CodedPictures coded;
    for (const CustomGopEntry& entry : entries) {
        coded.Record(entry.pocOffset, entry.temporalId);
    }
    const s64 period = std::ssize(entries);
    for (const CustomGopEntry& entry : entries) {
        if (entry.pictureType == kPictureP || entry.pictureType == kPictureB) {
            CheckFirstReference(entry, coded.TemporalId(period + entry.refPocL0), verdict);
        }
        if (entry.pictureType != kPictureP) {
            CheckSecondReference(entry, coded.TemporalId(period + entry.refPocL1), verdict);
        }
        coded.Record(period + entry.pocOffset, entry.temporalId);
    }
    return verdict.valid;
}

}  // namespace vemo::vcodec
