#include "hdmitx/drv/sink.h"

#include <algorithm>

namespace vemo::hdmitx {
namespace {

constexpr Vic kVga = 1;
constexpr Bits kRgbRangeSelectable = Bit(6);
constexpr Bits kYccRangeSelectable = Bit(7);

// What HDMI 1.4 requires of every 3D sink, by the frame rates that it lists.
struct Mandatory3D {
    Vic vic;
    u32 structures;
};
constexpr u32 kProgressive3D = kFramePacking | kTopAndBottom;
constexpr Mandatory3D kMandatoryAt50Hz[] = {
    {19, kProgressive3D}, {20, kSideBySideHalf}, {39, kSideBySideHalf}, {32, kProgressive3D}};
constexpr Mandatory3D kMandatoryAt60Hz[] = {{4, kProgressive3D}, {5, kSideBySideHalf}, {32, kProgressive3D}};

u32 MandatoryStructures(std::span<const Mandatory3D> formats, Vic vic) {
    const auto format = std::ranges::find(formats, vic, &Mandatory3D::vic);
    return format != formats.end() ? format->structures : 0;
}

enum class VideoFormat { ConsumerElectronics, InformationTechnology };

VideoFormat _KDrv_HDMIRx_VideoFormat(HdmitxDrvTiming timing) {
    const Vic vic = _KDrv_HDMITx_TimingToVic(timing);
    return vic == kNoVic || vic == kVga ? VideoFormat::InformationTechnology : VideoFormat::ConsumerElectronics;
}

}  // namespace

bool TakesOnlyAs420(const SinkRecord& sink, Vic vic) {
    return vic != kNoVic && std::ranges::count(sink.au8Y420Vdb, vic, DescribedVic) != 0;
}

bool DescriptorAllows420(const SinkRecord& sink, size_t index) {
    return Bit(index % 8).Get(sink.au8Y420Cmdb[index / 8]) != 0;
}

void KDrv_HDMITx_GetColorFormatFromEDID(const SinkRecord& sink, HdmitxDrvTiming timing, u32& colors) {
    const Vic vic = _KDrv_HDMITx_TimingToVic(timing);
    const CtaHeader extension = CtaHeader::Of(sink.au8EdidBlock1);
    colors |= ColorBit(HDMITX_COLOR_RGB);
    if (!extension.IsKnown()) {
        return;
    }
    if (TakesOnlyAs420(sink, vic)) {
        colors = ColorBit(HDMITX_COLOR_YUV420);
        return;
    }
    colors |= extension.TakesYuv422() ? ColorBit(HDMITX_COLOR_YUV422) : 0;
    colors |= extension.TakesYuv444() ? ColorBit(HDMITX_COLOR_YUV444) : 0;
    for (size_t index = 0; vic != kNoVic && index < sink.au8Svd.size(); ++index) {
        if (DescribedVic(sink.au8Svd[index]) == vic && DescriptorAllows420(sink, index)) {
            colors |= ColorBit(HDMITX_COLOR_YUV420);
        }
    }
}

u32 KDrv_HDMITx_GetRx3DStructureFromEDID(const SinkRecord& sink, HdmitxDrvTiming timing) {
    const Vic vic = _KDrv_HDMITx_TimingToVic(timing);
    if (vic == kNoVic) {
        return 0;
    }
    u32 structures = 0;
    structures |= sink.b3DMandatory50 ? MandatoryStructures(kMandatoryAt50Hz, vic) : 0;
    structures |= sink.b3DMandatory60 ? MandatoryStructures(kMandatoryAt60Hz, vic) : 0;
    for (const SupportedTiming& supported : sink.SupVidTiming) {
        structures |= supported.vic == vic ? supported.Video3DInfo : 0;
    }
    return structures;
}

HdmitxRange KDrv_HDMITx_CheckEDIDQuantizationRange(const SinkRecord& sink, HdmitxDrvTiming timing, bool ycc) {
    const Bits selectable = ycc ? kYccRangeSelectable : kRgbRangeSelectable;
    if (selectable.Get(sink.u8Vcdb) != 0) {
        return HDMITX_RANGE_SELECTABLE;
    }
    const bool full = _KDrv_HDMIRx_VideoFormat(timing) == VideoFormat::InformationTechnology;
    return full ? HDMITX_RANGE_FULL : HDMITX_RANGE_LIMITED;
}

}  // namespace vemo::hdmitx
