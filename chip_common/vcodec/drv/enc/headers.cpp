// VUI, SEI and user data: what a channel hands the firmware in its common buffer.
#include <span>

#include "base/math.h"
#include "vcodec/drv/enc/parameters.h"
#include "vcodec/hal/dma_memory.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kEncoderLog;

constexpr u32 kSeiBytes = 224;
constexpr u32 kMaxUserData = 1024;
constexpr u32 kDefaultTick = 1001;
constexpr u32 kLengthBits = 0x1F;
constexpr u32 kDefaultLength = 23;

// With room for the emulation prevention bytes.
constexpr u32 UserDataRoom(u32 length) {
    return AlignDown(length, 2) + length / 2 + 32;
}

constexpr u8 kStartCode[] = {0, 0, 0, 1};
constexpr u8 kH264SeiHeader[] = {0x06};
constexpr u8 kH265PrefixSeiHeader[] = {0x4E, 0x01};
constexpr u8 kUnregisteredUserData = 5;
constexpr u8 kSizeEscape = 0xFF;  // in a payload size: 255 more follow
constexpr u32 kUuidBytes = 16;
constexpr u8 kUuidFill[] = {0xAA, 0x55, 0x66, 0x77};  // by the unit's place in its picture
constexpr u8 kTrailingBits = 0x80;

constexpr VencVuiAspectRatio kSquareSamples{.aspect_ratio_idc = 1, .sar_width = 1, .sar_height = 1};
constexpr VencVuiVideoSignal kFullRangeBt709{.video_format = 5,
                                             .video_full_range_flag = 1,
                                             .colour_primaries = 1,
                                             .transfer_characteristics = 1,
                                             .matrix_coefficients = 1};

constexpr H264VuiRecord kDefaultH264Vui{
    .vui = {.aspect = kSquareSamples,
            .timing = {.timing_info_present_flag = 1},
            .signal = kFullRangeBt709,
            .hrd = {.cpb_size_scale = 2,
                    .bit_rate_value_minus1 = {23'436},
                    .cpb_size_value_minus1 = {2'928},
                    .initial_cpb_removal_delay_length_minus1 = kDefaultLength,
                    .cpb_removal_delay_length_minus1 = kDefaultLength,
                    .dpb_output_delay_length_minus1 = kDefaultLength,
                    .time_offset_length = 24}},
    .trailer = {{6, 7}, 1},
};

constexpr H265VuiRecord kDefaultH265Vui{
    .vui = {.aspect = kSquareSamples,
            .timing = {.timing_info_present_flag = 1},
            .signal = kFullRangeBt709,
            .hrd = {.du_cpb_removal_delay_increment_length_minus1 = kDefaultLength,
                    .dpb_output_delay_du_length_minus1 = kDefaultLength,
                    .initial_cpb_removal_delay_length_minus1 = kDefaultLength,
                    .au_cpb_removal_delay_length_minus1 = kDefaultLength,
                    .dpb_output_delay_length_minus1 = kDefaultLength,
                    .fixed_pic_rate_general_flag = {1, 1, 1, 1},
                    .fixed_pic_rate_within_cvs_flag = {1, 1, 1, 1},
                    .elemental_duration_in_tc_minus1 = {1, 1, 1, 1},
                    .nal = {{15'625}, {31'250}, {24'300}, {12'150}},
                    .vcl = {{15'625}, {31'250}}},
            .tiles_fixed_structure_flag = 1,
            .motion_vectors_over_pic_boundaries_flag = 1,
            .restricted_ref_pic_lists_flag = 1},
    .firmwareLimits = {64, 64},
    .firmwareSwitches = {0, 1},
    .trailer = {{7, 6}, 1},
};

template <typename Record>
void CopyOut(u8* to, const Record& record) {
    std::memcpy(to, &record, sizeof record);
    FlushForDevice(to, sizeof record);
}

// H.264 counts fields, so a picture takes two ticks.
u32 TimeScale(const EncChannel& channel, u32 tick) {
    const FrameRate rate = FrameRate::Unpack(channel.config->frameRateInfo);
    return Saturate<u32>(MulDiv(tick, rate.numerator * (channel.IsH264() ? 2 : 1), rate.denominator));
}

void FollowFrameRate(const EncChannel& channel, VencVuiTiming& timing) {
    timing.num_units_in_tick = kDefaultTick;
    timing.time_scale = TimeScale(channel, kDefaultTick);
}

bool HasVuiBuffer(EncChannel& channel) {
    allocInstCommonInfo(channel);
    if (channel.common.vui.size == 0) {
        VEN_ERROR(kLog, "%s:%d vui buf error.", __func__, __LINE__);
    }
    return channel.common.vui.size != 0;
}

template <typename Record>
s32 SendVui(EncChannel& channel, Record& record) {
    VencVuiTiming& timing = record.vui.timing;
    if (timing.timing_info_present_flag != 0 && (timing.num_units_in_tick == 0 || timing.time_scale == 0)) {
        FollowFrameRate(channel, timing);
    }
    record.trailer.singleReferenceChain = channel.reference.structure != GopStructure::FourPictures;
    channel.config->vuiPresent = copyVuiInfo(channel) == 0;
    return VEMO_CODEC_OK;
}

// Flushes only the message that has changed.
template <typename Record>
s32 copySeiInfo(const VpuBuffer& buffer, const Record& record, u32 payloadType) {
    if (buffer.size == 0) {
        VEN_ERROR(kLog, "%s:%d sei buf not allocated", __func__, __LINE__);
        return -1;
    }
    if (payloadType == VEMO_VENC_SEI_BUFFERING_PERIOD) {
        CopyOut(buffer.virt_addr + offsetof(Record, bufferingPeriod), record.bufferingPeriod);
    } else if (payloadType == VEMO_VENC_SEI_PIC_TIMING) {
        CopyOut(buffer.virt_addr + offsetof(Record, picTiming), record.picTiming);
    }
    return 0;
}

template <typename Record>
void CopyStoredSei(const VpuBuffer& buffer, const Record& record) {
    if (record.bufferingPeriod.present != 0) {
        copySeiInfo(buffer, record, VEMO_VENC_SEI_BUFFERING_PERIOD);
    }
    if (record.picTiming.present != 0) {
        copySeiInfo(buffer, record, VEMO_VENC_SEI_PIC_TIMING);
    }
}

template <typename Record, typename Param>
s32 SetSei(EncChannel& channel, Record& record, const Param& param) {
    allocInstCommonInfo(channel);
    if (channel.common.sei.size == 0) {
        VEN_WARN(kLog, "%s:%d sei buffer error.", __func__, __LINE__);
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    if (param.payloadType == VEMO_VENC_SEI_BUFFERING_PERIOD) {
        record.bufferingPeriod = {1, param.bufferingPeriod};
    } else if (param.payloadType == VEMO_VENC_SEI_PIC_TIMING) {
        record.picTiming = {1, param.picTiming};
    } else {
        VEN_ERROR(kLog, "Unsupport Sei payLoad Type:%d", param.payloadType);
    }
    copySeiInfo(channel.common.sei, record, param.payloadType);
    return VEMO_CODEC_OK;
}

template <typename Record, typename Param>
s32 GetSei(const Record& record, Param& param) {
    if (param.payloadType == VEMO_VENC_SEI_BUFFERING_PERIOD) {
        param.bufferingPeriod = record.bufferingPeriod.payload;
    } else if (param.payloadType == VEMO_VENC_SEI_PIC_TIMING) {
        param.picTiming = record.picTiming.payload;
    } else {
        VEN_ERROR(kLog, "Unsupport Sei payLoad Type:%d", param.payloadType);
    }
    return VEMO_CODEC_OK;
}

// Writes a byte of the unit's payload, with the 0x03 that keeps three bytes from reading as a start code.
struct EscapedWriter {
    void Put(u8 byte) {
        constexpr u8 kEmulationPrevention = 0x03;
        if (zeros == 2 && byte <= kEmulationPrevention) {
            *at++ = kEmulationPrevention;
            zeros = 0;
        }
        *at++ = byte;
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    void Put(std::span<const u8> bytes) {
        for (const u8 byte : bytes) {
            Put(byte);
        }
    }

    u8* at;
    u32 zeros = 0;
};

// The payload size counts the bytes before escaping. Answers the length of the unit.
u32 _VenGenSeiNalu(std::span<const u8> data, u32 index, std::span<const u8> nalHeader, u8* out) {
    const u32 payloadBytes = kUuidBytes + data.size();

    u8* const payload = std::ranges::copy(nalHeader, std::ranges::copy(kStartCode, out).out).out;
    EscapedWriter writer{payload};
    writer.Put(kUnregisteredUserData);
    for (u32 left = payloadBytes; left >= kSizeEscape; left -= kSizeEscape) {
        writer.Put(kSizeEscape);
    }
    writer.Put(static_cast<u8>(payloadBytes % kSizeEscape));
    for (u32 count = 0; count < kUuidBytes; ++count) {
        writer.Put(kUuidFill[index]);
    }
    writer.Put(data);
    writer.Put(kTrailingBits);
    return static_cast<u32>(writer.at - out);
}

// The largest unit: data of zeros only, escaped after every second byte.
constexpr bool RoomCoversEscaping() {
    for (u32 length = 1; length <= kMaxUserData; ++length) {
        const u32 sizeBytes = (kUuidBytes + length) / kSizeEscape + 1;
        const u32 most = sizeof kStartCode + sizeof kH265PrefixSeiHeader + 1 + sizeBytes + kUuidBytes + length +
                         (length - 1) / 2 + 1;
        if (most > UserDataRoom(length)) {
            return false;
        }
    }
    return true;
}
static_assert(RoomCoversEscaping());

bool _PutUserData(CommonBuffer& common, std::span<const u8> data, std::span<const u8> nalHeader) {
    if (common.userData.size < common.userDataBytes + UserDataRoom(data.size())) {
        VEN_ERROR(kLog, "user data no buffer");
        return false;
    }
    u8* const area = common.userData.virt_addr;
    common.userDataBytes += _VenGenSeiNalu(data, common.pendingUserData, nalHeader, area + common.userDataBytes);
    FlushForDevice(area, common.userDataBytes);
    ++common.pendingUserData;
    return true;
}

s32 SetUserData(EncChannel& channel, const VencUserDataParam& param, std::span<const u8> nalHeader) {
    allocInstCommonInfo(channel);
    if (channel.common.pendingUserData != 0) {
        VEN_ERROR(kLog, "Cnt:%d  overflow max 4", channel.common.pendingUserData);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (param.data == nullptr || param.length < 1 || param.length > kMaxUserData) {
        VEN_ERROR(kLog, "invalid input buffer:%p len:%d Range[1, 1024]", param.data, param.length);
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    if (!_PutUserData(channel.common, {param.data, param.length}, nalHeader)) {
        VEN_ERROR(kLog, "_PutUserData error.");
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    return VEMO_CODEC_OK;
}

}  // namespace

void initVuiInfo(EncChannel& channel) {
    channel.h264Vui = kDefaultH264Vui;
    channel.h265Vui = kDefaultH265Vui;
}

void initSeiInfo(EncChannel& channel, Standard standard) {
    if (standard == Standard::H264) {
        channel.h264Sei = {};
    } else {
        channel.h265Sei = {};
    }
}

void allocInstCommonInfo(EncChannel& channel) {
    CommonBuffer& common = channel.common;
    if (common.whole.size != 0) {
        return;
    }
    if (!AllocateBuffer(&channel, common.whole, kPageBytes, BufferName("ven_inst", channel.u8CtxId), CodecType::Encoder,
                        Mapping::Kernel)) {
        VEN_ERROR(kLog, "%s:%d allocate venc_inst_com buf error.", __func__, __LINE__);
        return;
    }
    const u32 vuiBytes = channel.IsH264() ? sizeof(H264VuiRecord) : sizeof(H265VuiRecord);
    common.vui = common.whole.Slice(0, vuiBytes);
    common.sei = common.whole.Slice(vuiBytes, kSeiBytes);
    common.userData = common.whole.Slice(vuiBytes + kSeiBytes, UserDataRoom(kMaxUserData));
}

// A stream that starts again has a new common buffer, which knows nothing yet of the messages the caller has set.
void RestoreSeiInfo(EncChannel& channel) {
    if (channel.IsH264()) {
        CopyStoredSei(channel.common.sei, channel.h264Sei);
    } else {
        CopyStoredSei(channel.common.sei, channel.h265Sei);
    }
}

s32 copyVuiInfo(EncChannel& channel) {
    const VpuBuffer& buffer = channel.common.vui;
    if (buffer.size == 0) {
        VEN_ERROR(kLog, "%s:%d vui buf not allocated", __func__, __LINE__);
        return -1;
    }
    if (channel.IsH264()) {
        CopyOut(buffer.virt_addr, channel.h264Vui);
    } else {
        CopyOut(buffer.virt_addr, channel.h265Vui);
    }
    // Opening a sequence carries no VUI, so this goes as a change even before the stream is on.
    channel.config->vuiAddress = buffer.phys_addr;
    channel.config->vuiSize = buffer.size;
    channel.config->changeMask |= kChangeVui;
    return 0;
}

void RefreshVuiTiming(EncChannel& channel) {
    VencVuiTiming& timing = channel.IsH264() ? channel.h264Vui.vui.timing : channel.h265Vui.vui.timing;
    const bool matches = timing.time_scale != 0 && timing.time_scale == TimeScale(channel, timing.num_units_in_tick);
    if (timing.timing_info_present_flag == 0 || matches) {
        return;
    }
    FollowFrameRate(channel, timing);
    if ((channel.config->changeMask & kChangeFrameRate) != 0) {
        copyVuiInfo(channel);
    }
}

s32 SetH264Vui(EncChannel& channel, VencH264VuiParam& param) {
    if (!HasVuiBuffer(channel)) {
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    channel.h264Vui.vui = param.vui;
    VencH264Hrd& hrd = channel.h264Vui.vui.hrd;
    for (u32* length : {&hrd.initial_cpb_removal_delay_length_minus1, &hrd.cpb_removal_delay_length_minus1,
                        &hrd.dpb_output_delay_length_minus1}) {
        *length &= kLengthBits;
    }
    return SendVui(channel, channel.h264Vui);
}

s32 SetH265Vui(EncChannel& channel, VencH265VuiParam& param) {
    if (!HasVuiBuffer(channel)) {
        return VEMO_CODEC_ERR_NO_MEMORY;
    }
    VencH265Hrd& hrd = channel.h265Vui.vui.hrd;
    const VencH265Hrd previous = hrd;
    channel.h265Vui.vui = param.vui;
    if (hrd.nal_hrd_parameters_present_flag == 0 && hrd.vcl_hrd_parameters_present_flag == 0) {
        hrd = previous;
        hrd.nal_hrd_parameters_present_flag = 0;
        hrd.vcl_hrd_parameters_present_flag = 0;
    }
    for (u32* length : {&hrd.du_cpb_removal_delay_increment_length_minus1, &hrd.dpb_output_delay_du_length_minus1,
                        &hrd.initial_cpb_removal_delay_length_minus1, &hrd.au_cpb_removal_delay_length_minus1,
                        &hrd.dpb_output_delay_length_minus1}) {
        *length &= kLengthBits;
    }
    return SendVui(channel, channel.h265Vui);
}

s32 GetH264Vui(EncChannel& channel, VencH264VuiParam& param) {
    param.vui = channel.h264Vui.vui;
    return VEMO_CODEC_OK;
}

s32 GetH265Vui(EncChannel& channel, VencH265VuiParam& param) {
    param.vui = channel.h265Vui.vui;
    return VEMO_CODEC_OK;
}

s32 SetH264Sei(EncChannel& channel, VencH264SeiParam& param) {
    return SetSei(channel, channel.h264Sei, param);
}

s32 GetH264Sei(EncChannel& channel, VencH264SeiParam& param) {
    return GetSei(channel.h264Sei, param);
}

s32 SetH265Sei(EncChannel& channel, VencH265SeiParam& param) {
    return SetSei(channel, channel.h265Sei, param);
}

s32 GetH265Sei(EncChannel& channel, VencH265SeiParam& param) {
    return GetSei(channel.h265Sei, param);
}

s32 SetH264UserData(EncChannel& channel, VencUserDataParam& param) {
    return SetUserData(channel, param, kH264SeiHeader);
}

s32 SetH265UserData(EncChannel& channel, VencUserDataParam& param) {
    return SetUserData(channel, param, kH265PrefixSeiHeader);
}

}  // namespace vemo::vcodec
