/*
 * Judges a requested link against the sink's EDID record and the transmitter's own limits. The
 * entry point at the end first checks that a sink is ready, then the timing, the colour format and
 * the depth. Each check returns fault bits, zero meaning legal, and the bits are ORed together, so
 * one call reports several reasons at once. The state is only read.
 */
#include "hdmitx/drv/legality.h"

#include <algorithm>

#include "hdmitx/debug.h"

namespace vemo::hdmitx {
namespace {

constexpr u32 kLegal = 0;
constexpr u32 kSinkRefusesTiming = HDMITX_ILLEGAL_FOR_SINK | HDMITX_ILLEGAL_TIMING;
constexpr u32 kSinkRefusesColor = HDMITX_ILLEGAL_FOR_SINK | HDMITX_ILLEGAL_COLOR;
constexpr u32 kSinkRefusesDepth = HDMITX_ILLEGAL_FOR_SINK | HDMITX_ILLEGAL_DEPTH;

// The sink states its limit in steps of 5 MHz: a value of 60 means 300000 kHz.
constexpr u32 kTmdsClockUnitKhz = 5000;

constexpr Vic kWideStandardDefinition[] = {3, 7, 18, 22};  // each follows its 4:3 form

struct HdmiVicOfFormat {
    Vic vic;
    u8 hdmiVic;
};
// Wide variants share a code: 93 and 103 are the same 24 Hz format in two aspect ratios, and both
// map to 3.
constexpr HdmiVicOfFormat kHdmiVics[] = {{93, 3}, {103, 3}, {94, 2}, {104, 2}, {95, 1}, {105, 1}, {98, 4}};

// By depth, from 10 bits up.
using DepthMessages = std::array<const char*, 3>;
constexpr DepthMessages kNoDeepRgb{"RGB no 10bits\r\n", "RGB no 12bits\r\n", "RGB no 16bits\r\n"};
constexpr DepthMessages kNoDeepYuv{"YUV no 10bits\r\n", "YUV no 12bits\r\n", "YUV no 16bits\r\n"};
constexpr DepthMessages kNoDeep420{"420 no 10bits\r\n", "420 no 12bits\r\n", "420 no 16bits\r\n"};

// Logs and returns the fault, or returns zero. Callers join the results with |, which does not
// short-circuit, so every failed check gets its own log line.
u32 FaultIf(bool condition, u32 fault, const char* message) {
    if (!condition) {
        return kLegal;
    }
    HDMITX_LOG("%s", message);
    return fault;
}

// Only as many as the last video block held, even when there were several.
std::span<const u8> SearchedDescriptors(const SinkRecord& sink) {
    return std::span(sink.au8Svd).first(sink.au8DataBlockLen[HDMITX_TAG_VIDEO]);
}

// A 4:3 standard-definition format, unmarked, also stands for its wide form.
bool Describes(u8 descriptor, Vic vic) {
    // Descriptor 2 also matches VIC 3, since 2 + 1 = 3 and 3 is in the table. Descriptor 15 does
    // not match VIC 16, which is not. The raw byte is compared, so one with the top bit set gets
    // no such widening.
    const bool wideOf43 = descriptor + 1 == vic && std::ranges::count(kWideStandardDefinition, vic) != 0;
    return DescribedVic(descriptor) == vic || wideOf43;
}

bool ListsVic(const SinkRecord& sink, Vic vic) {
    const auto describesIt = [vic](u8 descriptor) { return Describes(descriptor, vic); };
    // A timing without a VIC must not match any descriptor.
    return vic != kNoVic && std::ranges::any_of(SearchedDescriptors(sink), describesIt);
}

// The second chance for a timing absent from the video descriptors. VIC 95, for example, passes if
// the sink lists HDMI VIC 1; a VIC outside the table fails whatever the sink lists.
u32 CheckHdmiVics(const SinkRecord& sink, Vic vic) {
    const std::span listed = std::span(sink.au8HdmiVic).first(sink.u8HdmiVicLen);
    const HdmiVicOfFormat* format = std::ranges::find(kHdmiVics, vic, &HdmiVicOfFormat::vic);
    const bool found = format != std::end(kHdmiVics) && std::ranges::count(listed, format->hdmiVic) != 0;
    return FaultIf(!found, kSinkRefusesTiming, listed.empty() ? "No 4K VIC\r\n" : "Timing not supported\r\n");
}

u32 KDrv_HDMITx_CheckEDIDTiming(const SinkRecord& sink, const LinkRequest& request, Vic vic) {
    const u32 clockKhz = Vemo_HDMITx_GetPixelClk_ByTiming(request.timing, request.out, request.depth);
    u32 faults = FaultIf(clockKhz > kMaxPixelClockKhz, HDMITX_ILLEGAL_FOR_TRANSMITTER | HDMITX_ILLEGAL_TIMING,
                         "Pixel clock too high\r\n");

    // A format the sink takes only as 4:2:0 counts as listed only if 4:2:0 is what was asked for.
    const bool listedFor420 = request.out == HDMITX_COLOR_YUV420 && TakesOnlyAs420(sink, vic);
    if (!ListsVic(sink, vic) && !listedFor420) {
        faults |= CheckHdmiVics(sink, vic);
    }

    const u32 limitKhz = sink.u8MaxTmdsClk * kTmdsClockUnitKhz;
    // A limit of zero means that none was declared. With 60 declared, 297000 kHz passes and 594000
    // kHz is refused.
    return faults | FaultIf(limitKhz != 0 && clockKhz > limitKhz, kSinkRefusesTiming, "Clock hihger than sink\r\n");
}

bool MapAllows420(const SinkRecord& sink, Vic vic) {
    const std::span descriptors = SearchedDescriptors(sink);
    // The position found is the index into the sink's 4:2:0 map, so the search needs the exact VIC
    // and not the looser match of Describes.
    const auto found = std::ranges::find(descriptors, vic, DescribedVic);
    return vic != kNoVic && found != descriptors.end() && DescriptorAllows420(sink, found - descriptors.begin());
}

u32 Check420(const SinkRecord& sink, HdmitxDrvTiming timing, Vic vic) {
    const bool taken = TakesOnlyAs420(sink, vic) || MapAllows420(sink, vic);
    const u32 faults = FaultIf(!taken, kSinkRefusesColor, "420 not supported\r\n");
    // Timings without 2160 lines are refused as 4:2:0 even when the sink lists them.
    return Has2160Lines(timing) ? faults : faults | HDMITX_ILLEGAL_420_TIMING | HDMITX_ILLEGAL_COLOR;
}

u32 CheckYuvSupport(CtaHeader extension, HdmitxColor out) {
    // With neither flag set the sink takes RGB alone. Otherwise only the YUV format asked for
    // needs its flag, and RGB passes.
    if (!extension.TakesYuv422() && !extension.TakesYuv444()) {
        return FaultIf(out != HDMITX_COLOR_RGB, kSinkRefusesColor, "Sink RGB only\r\n");
    }
    return FaultIf(out == HDMITX_COLOR_YUV444 && !extension.TakesYuv444(), kSinkRefusesColor, "Sink 422 only\r\n") |
           FaultIf(out == HDMITX_COLOR_YUV422 && !extension.TakesYuv422(), kSinkRefusesColor, "Sink 444 only\r\n");
}

u32 KDrv_HDMITx_CheckEDIDColorFormat(const SinkRecord& sink, const LinkRequest& request, Vic vic) {
    // Only this direction is tested; YUV input with RGB output raises no fault here.
    const bool needsRgbToYuv = request.in == HDMITX_COLOR_RGB && request.out != HDMITX_COLOR_RGB;
    u32 faults = FaultIf(needsRgbToYuv && !kConvertsRgbToYuv, HDMITX_ILLEGAL_FOR_TRANSMITTER | HDMITX_ILLEGAL_COLOR,
                         "HW not supporting R2Y\r\n");
    // Leaves early because the extension header's YUV flags speak of 4:2:2 and 4:4:4 only.
    if (request.out == HDMITX_COLOR_YUV420) {
        return faults | Check420(sink, request.timing, vic);
    }
    faults |= CheckYuvSupport(CtaHeader::Of(sink.au8EdidBlock1), request.out);
    return faults | FaultIf(TakesOnlyAs420(sink, vic), kSinkRefusesColor, "Sink 420 only 1\r\n");
}

u32 CheckDeclared(u32 deepColors, HdmitxDepth depth, const DepthMessages& messages) {
    // The depth must lie between 10 and 16 bits, or the index leaves the table. The caller filters
    // the rest.
    return FaultIf(!DeclaresDepth(deepColors, depth), kSinkRefusesDepth, messages[depth - HDMITX_DEPTH_10]);
}

u32 KDrv_HDMITx_CheckEDIDColorDepth(const SinkRecord& sink, HdmitxColor out, HdmitxDepth depth) {
    // HDMI carries 4:2:2 in a fixed container, so it has no deep colour setting to choose.
    if (out == HDMITX_COLOR_YUV422) {
        return FaultIf(depth != HDMITX_DEPTH_NONE, HDMITX_ILLEGAL_DEPTH, "422 wrong color depth\r\n");
    }
    // Anything outside the deep depths needs no declaration by the sink.
    if (depth < HDMITX_DEPTH_10 || depth > HDMITX_DEPTH_16) {
        return kLegal;
    }
    const u8 features = sink.au8Vsdb.payload[kHdmiFeaturesByte];
    switch (out) {
    case HDMITX_COLOR_RGB:
        return CheckDeclared(kDeepColors.Get(features), depth, kNoDeepRgb);
    case HDMITX_COLOR_YUV444: {
        // 4:4:4 needs its own flag on top of the depth flags it shares with RGB, so both faults
        // can appear together.
        const u32 faults = FaultIf(kDeepYuv444.Get(features) == 0, kSinkRefusesDepth, "YUV no color depth\r\n");
        return faults | CheckDeclared(kDeepColors.Get(features), depth, kNoDeepYuv);
    }
    case HDMITX_COLOR_YUV420:
        // 4:2:0 depths are declared in a field of their own, not in the HDMI feature byte.
        return CheckDeclared(sink.u8Dc420, depth, kNoDeep420);
    default:
        return kLegal;
    }
}

u32 CheckSinkIsReady(const HdmitxDrvState& tx) {
    u32 faults = FaultIf(tx.bRxBypass, HDMITX_ILLEGAL_NO_SINK, "bypass mode\r\n");
    // Demands the full ready status; hot plug alone does not pass.
    faults |= FaultIf(Vemo_HDMITx_GetRXStatus() != kSinkReady, HDMITX_ILLEGAL_NO_SINK, "RXstatus Low\r\n");
    return faults | FaultIf(bCheckEDID, HDMITX_ILLEGAL_EDID_PENDING, "EDID falied\r\n");
}

}  // namespace

u32 KDrv_HDMITx_CheckLegalTiming(const HdmitxDrvState& tx, const LinkRequest& request) {
    // Faults here do not end the check: the stored sink record is still judged, and the bits are
    // added.
    u32 faults = CheckSinkIsReady(tx);
    if (IsHdmi(request.mode) && !tx.sink.bHdmiSink) {
        faults |= HDMITX_ILLEGAL_FOR_SINK;
    }
    const Vic vic = _KDrv_HDMITx_TimingToVic(request.timing);
    // Ends here because the later checks look up properties by timing.
    if (request.timing >= HDMITX_TIMING_COUNT) {
        return faults | HDMITX_ILLEGAL_TIMING;
    }
    faults |= KDrv_HDMITx_CheckEDIDTiming(tx.sink, request, vic);
    faults |= KDrv_HDMITx_CheckEDIDColorFormat(tx.sink, request, vic);
    return faults | KDrv_HDMITx_CheckEDIDColorDepth(tx.sink, request.out, request.depth);
}

}  // namespace vemo::hdmitx
