// The exported questions about the sink.
#include <algorithm>
#include <functional>

#include "base/log.h"
#include "hdmitx/drv/edid.h"
#include "hdmitx/drv/instance.h"
#include "hdmitx/drv/legality.h"

using namespace vemo;
using namespace vemo::hdmitx;

namespace {

using Bytes = std::span<const u8>;

constexpr u32 kWidthCmOffset = 21;
constexpr u32 kHeightCmOffset = 22;

// Answers how many fitted.
u32 CopyOut(Bytes from, u8* to, size_t room) {
    const size_t count = std::min(from.size(), room);
    std::copy_n(from.begin(), count, to);
    return count;
}

// Runs `answer(sink)` and answers 1 if there is an EDID. Otherwise runs `fallBack()` and answers 0.
template <typename Answer, typename FallBack>
u32 AskEdid(const void* output, Answer answer, FallBack fallBack, const char* function) {
    const auto ask = [&](const HdmitxDrvState& tx) {
        if (tx.bEdidRdy) {
            answer(tx.sink);
        } else {
            fallBack();
        }
        return tx.bEdidRdy;
    };
    return output != nullptr && WithDriver(Locks::Semaphore, ask, function);
}

// `select` is a function of the sink's record, or one of its members. Without an EDID the output is zeroed.
template <typename Select>
u32 GetBytes(u8* output, size_t room, Select select, const char* function = __builtin_FUNCTION()) {
    const auto copy = [&](const SinkRecord& sink) { CopyOut(std::invoke(select, sink), output, room); };
    const auto zero = [&] { std::fill_n(output, room, 0); };
    return AskEdid(output, copy, zero, function);
}

template <typename T, typename Select>
u32 GetValue(T* output, Select select, const char* function = __builtin_FUNCTION()) {
    const auto copy = [&](const SinkRecord& sink) { *output = std::invoke(select, sink); };
    const auto zero = [&] { *output = 0; };
    return AskEdid(output, copy, zero, function);
}

std::optional<Bytes> ExtendedBlock(const SinkRecord& sink, u8 extendedTag) {
    switch (extendedTag) {
    case HDMITX_EXT_TAG_VENDOR_VIDEO:
        return sink.au8Vsvdb;
    case HDMITX_EXT_TAG_COLORIMETRY:
        return Bytes(&sink.u8Colorimetry, 1);
    case HDMITX_EXT_TAG_HDR_STATIC:
        return sink.au8HdrStatic;
    case HDMITX_EXT_TAG_420_VIDEO:
        return sink.au8Y420Vdb;
    case HDMITX_EXT_TAG_420_MAP:
        return sink.au8Y420Cmdb;
    default:
        return std::nullopt;
    }
}

std::optional<Bytes> DataBlock(const SinkRecord& sink, u8 tag, u8 extendedTag) {
    switch (tag) {
    case HDMITX_TAG_AUDIO:
        return sink.au8Sad;
    case HDMITX_TAG_VIDEO:
        return sink.au8Svd;
    case HDMITX_TAG_VENDOR:
        return sink.au8Vsdb.Bytes();
    case HDMITX_TAG_FORUM:
        return sink.au8HfVsdb.Bytes();
    case HDMITX_TAG_EXTENDED:
        return ExtendedBlock(sink, extendedTag);
    default:
        return std::nullopt;
    }
}

void ReportMissingBlock(u8 tag, u8 extendedTag, const char* function) {
    // Blocks that the standard has but the driver does not hand out: speaker allocation and transfer characteristic;
    // video capability, VESA's two, vendor audio and infoframes.
    constexpr u8 kTagsNotKept[] = {4, 5};
    constexpr u8 kExtendedTagsNotKept[] = {0, 2, 3, 17, 32};
    if (std::ranges::count(kTagsNotKept, tag) != 0) {
        CamOsPrintf("%s:: block Tag %d NOT support!!\r\n", function, tag);
    } else if (tag == HDMITX_TAG_EXTENDED && std::ranges::count(kExtendedTagsNotKept, extendedTag) != 0) {
        CamOsPrintf("%s:: Extended Tag %d NOT support!!\r\n", function, extendedTag);
    } else {
        CamOsPrintf("%s::Invalid Argument!!\r\n", function);
    }
}

}  // namespace

u32 KApi_HDMITx_EdidChecking() {
    return WithDriver(Locks::Both, [](HdmitxDrvState& tx) {
        return Vemo_HDMITx_GetRXStatus() == kSinkReady && KDrv_HDMITx_EdidChecking(tx);
    });
}

u32 KApi_HDMITx_GetEDIDData(u8* data, u8 block) {
    return GetBytes(data, HDMITX_EDID_BLOCK_BYTES,
                    block == 0 ? &SinkRecord::au8EdidBlock0 : &SinkRecord::au8EdidBlock1);
}

u32 KApi_HDMITx_GetRxIDManufacturerName(u8* letters) {
    return GetBytes(letters, sizeof SinkRecord::au8MfrName, &SinkRecord::au8MfrName);
}

u32 KApi_HDMITx_GetRxVideoFormatFromEDID(u8* descriptors, u32 size) {
    return GetBytes(descriptors, size, &SinkRecord::au8Svd);
}

u32 KApi_HDMITx_GetRxAudioFormatFromEDID(u8* descriptors, u32 size) {
    return GetBytes(descriptors, size, &SinkRecord::au8Sad);
}

u32 KApi_HDMITx_GetVICListFromEDID(u8* vics, u32 size) {
    return GetBytes(vics, size, &SinkRecord::au8HdmiVic);
}

u32 KApi_HDMITx_GetRxDCInfoFromEDID(HdmitxDepth* depth) {
    return GetValue(depth, &SinkRecord::enSinkDeepColor);
}

u32 KApi_HDMITx_GetDataBlockLengthFromEDID(u8* length, u8 tag) {
    return GetValue(length, [&](const SinkRecord& sink) {
        return tag < sink.au8DataBlockLen.size() ? sink.au8DataBlockLen[tag] : 0;
    });
}

u32 KApi_HDMITx_GetRx3DStructureFromEDID(HdmitxDrvTiming timing, u32* structures) {
    return GetValue(structures,
                    [&](const SinkRecord& sink) { return KDrv_HDMITx_GetRx3DStructureFromEDID(sink, timing); });
}

u32 KApi_HDMITx_EDID_HDMISupport(u8* supported) {
    const auto answer = [&](const SinkRecord& sink) { *supported = sink.bHdmiSink; };
    const auto leaveAlone = [] {};
    return AskEdid(supported, answer, leaveAlone, __func__);
}

u32 KApi_HDMITx_GetColorFormatFromEDID(HdmitxDrvTiming timing, u32* colors) {
    const auto answer = [&](const SinkRecord& sink) { KDrv_HDMITx_GetColorFormatFromEDID(sink, timing, *colors); };
    const auto onlyRgb = [&] { *colors = ColorBit(HDMITX_COLOR_RGB); };
    return AskEdid(colors, answer, onlyRgb, __func__);
}

u32 KApi_HDMITx_GetEDIDPhyAdr(u16* address) {
    return address != nullptr && WithDriver(Locks::Semaphore, [&](HdmitxDrvState& tx) {
               *address = tx.sink.au8PhyAddr[0] | tx.sink.au8PhyAddr[1] << 8;
           });
}

u32 KApi_HDMITx_GetEdidDataBlocks(u8 tag, u8 extendedTag, u8* data, u32 size, u32* length) {
    if (data == nullptr || length == nullptr) {
        return 0;
    }
    return WithDriver(Locks::Semaphore, [&, function = __func__](HdmitxDrvState& tx) {
        if (!tx.bEdidRdy) {
            CamOsPrintf("%s::EDID is NOT valid yet!!\r\n", function);
            return false;
        }
        const std::optional<Bytes> block = DataBlock(tx.sink, tag, extendedTag);
        if (!block) {
            ReportMissingBlock(tag, extendedTag, function);
            return false;
        }
        *length = CopyOut(*block, data, size);
        return true;
    });
}

u32 KApi_HDMITx_GetPanelSize_FromEDID(HdmitxPanelSize* size) {
    if (size == nullptr) {
        return 0;
    }
    EdidBlock block{};
    const u32 result = KApi_HDMITx_GetEDIDData(block.data(), 0);
    // With only one of the two, the byte is an aspect ratio.
    const bool known = block[kWidthCmOffset] != 0 && block[kHeightCmOffset] != 0;
    size->widthCm = known ? block[kWidthCmOffset] : 0;
    size->heightCm = known ? block[kHeightCmOffset] : 0;
    return result;
}

u32 KApi_HDMITx_CheckEDIDQuantizationRange(HdmitxDrvTiming timing, HdmitxColor color) {
    return WithDriver(Locks::None, [&](HdmitxDrvState& tx) {
        return KDrv_HDMITx_CheckEDIDQuantizationRange(tx.sink, timing, color != HDMITX_COLOR_RGB);
    });
}

u32 KApi_HDMITx_CheckLegalTiming(HdmitxMode mode, HdmitxDrvTiming timing, HdmitxColor in, HdmitxColor out,
                                 HdmitxDepth depth) {
    const LinkRequest request{mode, timing, in, out, depth};
    return WithDriver(Locks::None, [&](HdmitxDrvState& tx) { return KDrv_HDMITx_CheckLegalTiming(tx, request); });
}
