// The parameters that shape the picture and pick the coding tools.
#include "base/math.h"
#include "vcodec/drv/enc/parameters.h"
#include "vcodec/hal/enc_checks.h"

namespace vemo::vcodec {
namespace {

// Each setter checks a caller's parameter block and translates it into fields of the channel's
// VpuEncOpenParam or of the channel itself; the getters translate back. Changes that a running
// stream must pick up go through MarkChanged or Change, which set change bits only once the stream
// is on, and changes of coding tools also restart the GOP. Re-encoding excludes in-place mode,
// sub-frame sync and output by slice, so the setters of those three turn it off and SetReencode
// refuses it while one is active. Several setters only log a refused value and still answer
// VEMO_CODEC_OK, so the result alone does not tell whether a setting was taken.
constexpr LogRow kLog = kEncoderLog;

constexpr u32 kCropUnit = 16;
constexpr s32 kMaxChromaQpOffset = 12;
constexpr u32 kBaselineProfileIdc = 66;
constexpr u32 kMainProfileIdc = 77;
constexpr u32 kMaxSubFrameCount = 3;

// The caller's numbering. H.264 stores the number as it is, while H.265 spreads it over
// disableDeblk and lfCrossSliceBoundaryEnable.
enum DeblockingIdc : u32 { kFilterEverywhere = 0, kFilterOff = 1, kFilterWithinSlices = 2 };

// The four configuration fields that one format number sets together. The comparison lets
// GetResolution search the table backwards, so the rows must stay distinct.
struct SourceLayout {
    u32 cbcrInterleave;
    u32 nv21;
    u32 packedFormat;
    FrameFormat srcFormat;

    friend constexpr bool operator==(const SourceLayout&, const SourceLayout&) = default;
};

// By VEMO_VENC_FORMAT_*.
constexpr SourceLayout kSourceLayouts[] = {
    {1, 0, 0, FrameFormat::Yuv420},
    {1, 1, 0, FrameFormat::Yuv420},
    {0, 0, 1, FrameFormat::Yuyv},
    {0, 0, 2, FrameFormat::Yvyu},
};

// The size is stored unrounded, and the window holds the padding up to the next whole block. A
// height of 1080 gives a bottom of 8 for H.264 (1088 - 1080) and 0 for H.265, as 1080 is already a
// multiple of 8.
void SetEncodeSize(VpuEncOpenParam& config, PictureSize size) {
    const u32 unit = config.IsH264() ? 16 : 8;
    config.picWidth = size.width;
    config.picHeight = size.height;
    config.conformance = {.bottom = static_cast<s32>(AlignUp(size.height, unit) - size.height),
                          .right = static_cast<s32>(AlignUp(size.width, unit) - size.width)};
}

// A caller's rows are 32 lines high for H.265: half a row of CTUs.
u32 UnitRows(const EncChannel& channel, u32 rows) {
    // Rounds up, so an odd count covers more lines than asked: 5 rows (160 lines) become 3 CTU
    // rows (192 lines).
    return channel.IsH264() ? rows : DivRoundUp(rows, 2);
}

// The GOP restarts even before the stream is on, when MarkChanged records nothing.
void CodingToolsChanged(EncChannel& channel, u32 alsoChanged = 0) {
    channel.MarkChanged(kChangeCodingTools | alsoChanged);
    channel.RestartGop();
}

constexpr bool IsChromaQpOffset(s32 offset) {
    return offset >= -kMaxChromaQpOffset && offset <= kMaxChromaQpOffset;
}

// Does not compare with the stored offsets, so setting the same values again also marks a change
// and restarts the GOP.
void SetChromaQpOffsets(EncChannel& channel, s32 cb, s32 cr) {
    channel.config->cbQpOffset = cb;
    channel.config->crQpOffset = cr;
    CodingToolsChanged(channel);
}

// Answers whether re-encoding was on.
bool StopReencoding(EncChannel& channel) {
    // Empty limits mean off. Change reports a difference only if some limit was set, which is what
    // callers use to warn just when something was really switched off.
    return channel.Change(channel.config->reencodeLimits, {}, kChangeRcDetail);
}

}  // namespace

s32 SetResolution(EncChannel& channel, VencResolutionParam& param) {
    const PictureSize size{param.width, param.height};
    // The limit is the device's, which SetMaxResolution may have lowered before the device was
    // created.
    if (!FitsLimit(size, Device().maxEncodeSize)) {
        VEN_ERROR(kLog, "[%s %d] width(%u) height(%u) out of range", __func__, __LINE__, size.width, size.height);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (!IsAligned(size.width, 8) || !IsAligned(size.height, 2)) {
        VEN_ERROR(kLog, "[%s %d] width(%u) 8 Align height(%u) 2 align", __func__, __LINE__, size.width, size.height);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }

    VpuEncOpenParam& config = *channel.config;
    // sourceSize is the size before the crop and picWidth and picHeight the size after it, so only
    // sourceSize can tell whether the caller's size is new.
    const bool resized = std::exchange(channel.sourceSize, size) != size;
    // A crop rectangle belongs to the source it was checked against, so a new size drops it. The
    // QP map depends on the picture size too and is flagged as changed.
    if (resized) {
        channel.cropX = 0;
        channel.cropY = 0;
        channel.regions.changed = true;
    }
    // An unchanged source size keeps the crop: with 1920x1080 cropped to 1280x720, sending
    // 1920x1080 again just to switch the format leaves 1280x720 in place.
    SetEncodeSize(config, resized ? size : PictureSize{config.picWidth, config.picHeight});

    // An unknown format is not refused but gives a zeroed layout. That equals no row of the table,
    // so GetResolution later logs it and reports NV12.
    const SourceLayout layout =
        param.format < std::size(kSourceLayouts) ? kSourceLayouts[param.format] : SourceLayout{};
    config.cbcrInterleave = layout.cbcrInterleave;
    config.nv21 = layout.nv21;
    config.packedFormat = layout.packedFormat;
    config.srcFormat = layout.srcFormat;
    return VEMO_CODEC_OK;
}

s32 GetResolution(EncChannel& channel, VencResolutionParam& param) {
    const VpuEncOpenParam& config = *channel.config;
    const SourceLayout layout{config.cbcrInterleave, config.nv21, config.packedFormat, config.srcFormat};
    param.width = config.picWidth;
    param.height = config.picHeight;
    // The distance from the start of the table is the format number. Without a match it equals the
    // table's length, which the next check catches.
    param.format = std::ranges::find(kSourceLayouts, layout) - kSourceLayouts;
    if (param.format == std::size(kSourceLayouts)) {
        VEN_ERROR(kLog, "[%s %d] unknow format type", __func__, __LINE__);
        param.format = VEMO_VENC_FORMAT_NV12;
    }
    return VEMO_CODEC_OK;
}

s32 SetCrop(EncChannel& channel, VencCropParam& param) {
    const CodecRect& crop = param.rect;
    const PictureSize source = channel.sourceSize;
    // Must come before the position check: it guarantees that the unsigned subtractions there
    // cannot wrap around.
    if (crop.width > source.width || crop.height > source.height) {
        VEN_ERROR(kLog, "[%s %d] CropW(%d) CropH(%d) out of range(%d %d)", __func__, __LINE__, crop.width, crop.height,
                  source.width, source.height);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    // Subtracting from the source avoids the overflow that x + width could have. With a source
    // 1920 wide and a crop 1280 wide, x may be at most 640.
    if (crop.x > source.width - crop.width || crop.y > source.height - crop.height) {
        VEN_ERROR(kLog, "Crop Over Rectangle Crop(%d %d %d %d) w:%d h:%d", crop.x, crop.y, crop.width, crop.height,
                  source.width, source.height);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (!IsAligned(crop.x, kCropUnit) || !IsAligned(crop.y, kCropUnit)) {
        VEN_ERROR(kLog, "Crop X:%d and Y:%d Need 16 Align", crop.x, crop.y);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    // The offset stays in the channel, while the configuration gets just the cropped size.
    // sourceSize is left alone, so a later crop is again measured against the full source.
    channel.cropX = crop.x;
    channel.cropY = crop.y;
    channel.regions.changed = true;
    SetEncodeSize(*channel.config, {crop.width, crop.height});
    return VEMO_CODEC_OK;
}

s32 GetCrop(EncChannel& channel, VencCropParam& param) {
    const VpuEncOpenParam& config = *channel.config;
    const ConformanceWindow& window = config.conformance;
    param.rect = {static_cast<u32>(window.left), static_cast<u32>(window.top), config.picWidth - window.right,
                  config.picHeight - window.bottom};
    return VEMO_CODEC_OK;
}

s32 SetDeblocking(EncChannel& channel, VencDeblockingParam& param) {
    const u32 idc = param.disable_deblocking_filter_idc;
    if (!channel.IsH264() && idc > kFilterWithinSlices) {
        VEN_ERROR(kLog, "not support mode disable_deblocking_filter_idc:%d [0,2]", idc);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VencDeblockingParam stored{};
    // Compares in the caller's terms by reading the stored settings back, so that repeating the
    // same values does not restart the GOP.
    GetDeblocking(channel, stored);
    if (idc == stored.disable_deblocking_filter_idc && param.betaOffsetDiv2 == stored.betaOffsetDiv2 &&
        param.tcOffsetDiv2 == stored.tcOffsetDiv2) {
        return VEMO_CODEC_OK;
    }
    VpuEncOpenParam& config = *channel.config;
    // For H.265, idc 0 stores disableDeblk 0 and crossing 1, idc 1 stores 1 and 0, and idc 2
    // stores 0 and 0. For H.264 the idc is stored whole and crossing stays 1.
    config.disableDeblk = channel.IsH264() ? idc : idc == kFilterOff;
    config.lfCrossSliceBoundaryEnable = channel.IsH264() || idc == kFilterEverywhere;
    config.betaOffsetDiv2 = param.betaOffsetDiv2;
    config.tcOffsetDiv2 = param.tcOffsetDiv2;
    CodingToolsChanged(channel);
    return VEMO_CODEC_OK;
}

s32 GetDeblocking(EncChannel& channel, VencDeblockingParam& param) {
    const VpuEncOpenParam& config = *channel.config;
    // Both fields are zero only after idc 2 on an H.265 channel. H.264 keeps crossing at 1, so its
    // idc, 2 included, comes straight from disableDeblk.
    const bool withinSlices = config.disableDeblk == 0 && config.lfCrossSliceBoundaryEnable == 0;
    param.disable_deblocking_filter_idc = withinSlices ? u32{kFilterWithinSlices} : config.disableDeblk;
    param.betaOffsetDiv2 = config.betaOffsetDiv2;
    param.tcOffsetDiv2 = config.tcOffsetDiv2;
    return VEMO_CODEC_OK;
}

s32 SetEntropy(EncChannel& channel, VencEntropyParam& param) {
    VpuEncOpenParam& config = *channel.config;
    const u32 cabac = param.u32EntropyEncModeI;
    const bool baseline = config.profile == kProfileBaseline;
    if (cabac != param.u32EntropyEncModeP) {
        VEN_WARN(kLog, "not support u32EntropyEncModeI(%d) != u32EntropyEncModeP(%d).", cabac,
                 param.u32EntropyEncModeP);
    } else if (baseline && cabac != 0) {
        VEN_WARN(kLog, "Baseline profile don't support cabac!");
    } else if (channel.Change(config.h264Cabac, cabac, kChangeCodingTools) || baseline) {
        // With the baseline profile this is reached for mode 0 alone, and the GOP then restarts
        // even if the mode was 0 before.
        channel.RestartGop();
    }
    return VEMO_CODEC_OK;
}

s32 GetEntropy(EncChannel& channel, VencEntropyParam& param) {
    param.u32EntropyEncModeI = channel.config->h264Cabac;
    param.u32EntropyEncModeP = channel.config->h264Cabac;
    return VEMO_CODEC_OK;
}

// The single offset is applied to both Cb and Cr. One out of range is logged and the old pair
// stays.
s32 SetH264ChromaQp(EncChannel& channel, VencH264ChromaQpParam& param) {
    const s32 offset = param.s32ChromaQpIndexOffset;
    if (IsChromaQpOffset(offset)) {
        SetChromaQpOffsets(channel, offset, offset);
    } else {
        VEN_ERROR(kLog, "s32ChromaQpIndexOffset:%d Range [-12, 12]", offset);
    }
    return VEMO_CODEC_OK;
}

// The offsets are taken as a pair: if either is out of range, neither is stored.
s32 SetH265ChromaQp(EncChannel& channel, VencH265ChromaQpParam& param) {
    if (IsChromaQpOffset(param.s32CbQpOffset) && IsChromaQpOffset(param.s32CrQpOffset)) {
        SetChromaQpOffsets(channel, param.s32CbQpOffset, param.s32CrQpOffset);
    } else {
        VEN_ERROR(kLog, "s32CrQpOffset:%d and  s32CrQpOffset:%d Range [-12, 12]", param.s32CbQpOffset,
                  param.s32CrQpOffset);
    }
    return VEMO_CODEC_OK;
}

s32 SetMultiSlice(EncChannel& channel, VencMultiSliceParam& param) {
    VpuEncOpenParam& config = *channel.config;
    const PictureSize grid = CodingUnits(config);
    const u32 rows = UnitRows(channel, param.rows);
    if (param.enable != 0 && rows > grid.height) {
        VEN_ERROR(kLog, "error muti slice param: slice row from user:0x%x, height in mb 0x%x", param.rows, grid.height);
        config.multiSliceRows = 0;
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (param.enable != 0 && !channel.IsH264() && param.rows % 2 != 0) {
        // For 5 rows UnitRows gives 3, and the message names 6, the same height in the caller's
        // rows.
        VEN_WARN(kLog, "H265 multislice unit is 64x64, will change slice rows from [%d] to [%d].", param.rows,
                 2 * rows);
    }
    // Keeps the caller's own count rather than the rounded one, so GetMultiSlice gives back 5
    // although slices are 3 CTU rows high.
    config.multiSliceRows = param.rows;
    // The conditional yields the field itself, not a copy, so Change writes to the one that
    // belongs to the channel's standard. The slice length below is counted in coding units: 4 rows
    // of a grid 120 units wide make 480.
    channel.Change(channel.IsH264() ? config.h264SliceMode : config.independSliceMode, param.enable, kChangeSlices);
    channel.Change(channel.IsH264() ? config.h264SliceArg : config.independSliceModeArg, grid.width * rows,
                   kChangeSlices);

    channel.outputBySlice = param.outputBySlice;
    // The order of the operands matters: re-encoding is stopped only when output by slice is on,
    // and the warning appears only if it had been active.
    if (channel.outputBySlice != 0 && StopReencoding(channel)) {
        VEN_WARN(kLog, "Open multi slice, can't support re-encode now");
    }
    return VEMO_CODEC_OK;
}

s32 GetMultiSlice(EncChannel& channel, VencMultiSliceParam& param) {
    const VpuEncOpenParam& config = *channel.config;
    param.enable = static_cast<u8>(channel.IsH264() ? config.h264SliceMode : config.independSliceMode);
    param.rows = config.multiSliceRows;
    return VEMO_CODEC_OK;
}

// Takes the profile as its idc number; whatever is neither 66 nor 77 becomes High.
s32 SetProfile(EncChannel& channel, CodecValueParam& param) {
    VpuEncOpenParam& config = *channel.config;
    u32 profile = kProfileHigh;
    if (param.value == kBaselineProfileIdc) {
        profile = kProfileBaseline;
    } else if (param.value == kMainProfileIdc) {
        profile = kProfileMain;
    }
    if (std::exchange(config.profile, profile) != profile) {
        // A new profile resets the tools that depend on it: CABAC is off for Baseline alone, and
        // the 8x8 transform is on for High alone. This overrides an earlier SetEntropy, so a
        // caller who wants CAVLC with Main or High must set the profile first.
        config.h264Cabac = profile != kProfileBaseline;
        config.h264Transform8x8 = profile == kProfileHigh;
        CodingToolsChanged(channel, kChangeProfile);
    }
    return VEMO_CODEC_OK;
}

s32 GetProfile(EncChannel& channel, CodecValueParam& param) {
    param.value = channel.config->profile;
    return VEMO_CODEC_OK;
}

// A second pass needs the source and the reference picture again, which each of three other features gives up early.
s32 SetReencode(EncChannel& channel, VencReencodeParam& param) {
    VpuEncOpenParam& config = *channel.config;
    // Stored even if the limits are refused below, so GetReencode can report a step while the
    // limits are zero.
    channel.reencodeQpStep = param.qpStep;
    // SetDefaults turns in-place mode on, so a caller must switch it off through SetInplace before
    // limits are accepted here.
    if (config.inplaceMode == 0 && config.subFrameSyncEnable == 0 && channel.outputBySlice == 0) {
        channel.Change(config.reencodeLimits, {param.limits[0], param.limits[1]}, kChangeRcDetail);
    } else if (StopReencoding(channel)) {
        VEN_WARN(kLog,
                 "Open inplace mode(%d) or sub frame sync(%d) or multi slice(%d), don't support re-encode, close "
                 "re-encode!!!",
                 config.inplaceMode, config.subFrameSyncEnable, channel.outputBySlice);
    }
    return VEMO_CODEC_OK;
}

s32 GetReencode(EncChannel& channel, VencReencodeParam& param) {
    param.qpStep = channel.reencodeQpStep;
    std::ranges::copy(channel.config->reencodeLimits, param.limits);
    return VEMO_CODEC_OK;
}

s32 SetFlushHook(EncChannel& channel, VencFlushHookParam& param) {
    // Null leaves an earlier hook installed; it does not remove it.
    if (param.flush != nullptr) {
        channel.flushHook = param.flush;
    }
    return VEMO_CODEC_OK;
}

s32 SetInplace(EncChannel& channel, CodecFlagParam& param) {
    u32& mode = channel.config->inplaceMode;
    // Remembers the caller's permission apart from the mode in effect, and GetInplace reports this
    // permission.
    channel.inplaceAllowed = param.enable;
    if (param.enable == 0) {
        mode = 0;
        return VEMO_CODEC_OK;
    }
    // Only the chain structure switches the mode on here. With another structure the permission is
    // kept but a mode of 0 stays 0.
    if (mode == 0 && channel.reference.structure == GopStructure::Chain) {
        mode = 1;
    }
    StopReencoding(channel);
    return VEMO_CODEC_OK;
}

s32 GetInplace(EncChannel& channel, CodecFlagParam& param) {
    param.enable = channel.inplaceAllowed;
    return VEMO_CODEC_OK;
}

s32 SetIntraRefresh(EncChannel& channel, VencIntraRefreshParam& param) {
    VpuEncOpenParam& config = *channel.config;
    const u32 rows = UnitRows(channel, param.lines);
    const u32 pictureRows = CodingUnits(config).height;
    // The rows refreshed over one GOP must cover the whole picture. For 68 rows and a GOP of 30, 3
    // rows pass (90) and 2 are refused (60). The product is taken in 64 bits so that a huge line
    // count cannot wrap and pass.
    if (param.enable != 0 && u64{rows} * config.intraPeriod < pictureRows) {
        VEN_ERROR(kLog, "intraforce line:%d * gop:%d must >= Mb Height:%d", rows, config.intraPeriod, pictureRows);
    } else if (config.intraRefreshMode != param.enable || config.intraRefreshArg != rows) {
        // The general and the H.264 fields are written together and must stay equal, since the
        // comparison above and GetIntraRefresh read only the general ones.
        config.intraRefreshMode = config.h264IntraRefreshMode = param.enable;
        config.intraRefreshArg = config.h264IntraRefreshArg = rows;
        channel.MarkChanged(kChangeIntraRefresh);
        channel.RestartGop();
    }
    return VEMO_CODEC_OK;
}

s32 GetIntraRefresh(EncChannel& channel, VencIntraRefreshParam& param) {
    param.enable = static_cast<u8>(channel.config->intraRefreshMode);
    // Turns CTU rows back into the caller's rows of 32 lines, so an odd count for H.265 comes back
    // rounded up: 5 is read as 6.
    param.lines = channel.config->intraRefreshArg * (channel.IsH264() ? 1 : 2);
    return VEMO_CODEC_OK;
}

s32 SetSubFrameSync(EncChannel& channel, VencSubFrameSyncParam& param) {
    const bool on = param.mode == VEMO_VENC_SUB_FRAME_SYNC_RING;
    channel.config->subFrameSyncEnable = on;
    // A count above the maximum becomes 0 and is not clipped: 3 stays 3, but 4 gives 0.
    channel.config->subFrameSyncCount = on && param.count <= kMaxSubFrameCount ? param.count : 0;
    if (on) {
        StopReencoding(channel);
    }
    return VEMO_CODEC_OK;
}

}  // namespace vemo::vcodec
