// The VUI and SEI records as the firmware reads them from a channel's common buffer.
#pragma once

#include <vemo/venc_headers.h>

#include <array>

namespace vemo::vcodec {

// What the firmware keeps behind the syntax elements that a caller can set.
struct VuiTrailer {
    std::array<u32, 2> log2MaxMvLength;  // horizontal, vertical
    u32 singleReferenceChain;            // 0 in the four-picture structure
};

struct H264VuiRecord {
    VencH264Vui vui;
    std::array<u32, 39> reserved;
    VuiTrailer trailer;
};
VEMO_ASSERT_SIZE(H264VuiRecord, 272);

struct H265VuiRecord {
    VencH265Vui vui;
    std::array<u32, 2> firmwareLimits;
    std::array<u8, 2> firmwareSwitches;
    std::array<u32, 16> reserved;
    VuiTrailer trailer;
};
VEMO_ASSERT_SIZE(H265VuiRecord, 368);

template <typename Payload, size_t kBytes>
struct SeiMessage {
    u8 present;
    Payload payload;
    std::array<u8, kBytes - sizeof(u32) - sizeof(Payload)> reserved;
};

// A payload that fills its message.
template <typename Payload>
struct FullSeiMessage {
    u8 present;
    Payload payload;
};

struct H264SeiRecord {
    u32 lead;
    FullSeiMessage<VencH264BufferingPeriod> bufferingPeriod;
    SeiMessage<VencH264PicTiming, 16> picTiming;
};
VEMO_ASSERT_OFFSET(H264SeiRecord, picTiming, 40);

struct H265SeiRecord {
    u32 lead;
    SeiMessage<VencH265BufferingPeriod, 152> bufferingPeriod;
    FullSeiMessage<VencH265PicTiming> picTiming;
};
VEMO_ASSERT_OFFSET(H265SeiRecord, picTiming, 156);
VEMO_ASSERT_SIZE(H265SeiRecord, 216);

}  // namespace vemo::vcodec
