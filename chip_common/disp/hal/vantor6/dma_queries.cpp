// The write-back DMA: its binding, its attributes and its buffer.
#include "base/math.h"
#include "disp/debug.h"
#include "disp/hal/names.h"
#include "disp/hal/vantor6/clocks.h"
#include "disp/hal/vantor6/dma_regs.h"
#include "disp/hal/vantor6/queries.h"

namespace vemo::disp {
namespace {

// What one write-back format needs in the registers. SetColorFormat uses burst for the request
// length, its maxima and the threshold alike.
struct FormatSetting {
    u16 layout;
    u16 channelOrder;
    u8 burst;
};

constexpr u8 kPackedBurst = 126;
constexpr u8 kPlanarBurst = 48;
constexpr u8 kChromaBurst = 24;

// Indexed by the value of WriteBackFormat, so the rows have to keep the order of the enumeration.
// Unknown has a row of its own, so that it can be looked up like the others.
constexpr std::array<FormatSetting, Raw(WriteBackFormat::Unknown) + 1> kFormats{{
    {0x0380, 0x0000, kPackedBurst},  // Yuv422
    {0x0000, 0x0000, kPlanarBurst},  // Yuv420
    {0x0020, 0x0000, kPlanarBurst},  // YcSep422
    {0x0040, 0x0000, kPlanarBurst},  // YuvSep422
    {0x0010, 0x0000, kPlanarBurst},  // YuvSep420
    {0x4300, 0x9E00, kPackedBurst},  // Argb
    {0x4300, 0xB600, kPackedBurst},  // Abgr
    {0x4300, 0x8900, kPackedBurst},  // Rgba
    {0x4300, 0xA100, kPackedBurst},  // Bgra
    {0x0000, 0x0000, kPlanarBurst},  // Unknown
}};

// The HDMI timings that the TV encoder can lock to, and the synthesiser setting that makes the frames equally long.
constexpr struct {
    VemoDispTiming timing;
    u32 synthesiser;
} u32FpllHdmiSynthSet[] = {
    {VEMO_DISP_TIMING_720P50, 0x2E8BA2},       {VEMO_DISP_TIMING_1080P50, 0x2E8BA2},
    {VEMO_DISP_TIMING_720P60, 0x2E978D},       {VEMO_DISP_TIMING_1080P60, 0x2E978D},
    {VEMO_DISP_TIMING_576P50, 0x400000},       {VEMO_DISP_TIMING_480P60, 0x400000},
    {VEMO_DISP_TIMING_1024X768_60, 0x3539CE},  {VEMO_DISP_TIMING_1280X1024_60, 0x200AE3},
    {VEMO_DISP_TIMING_1366X768_60, 0x2851CD},  {VEMO_DISP_TIMING_1440X900_60, 0x206C16},
    {VEMO_DISP_TIMING_1280X800_60, 0x294CB5},  {VEMO_DISP_TIMING_1680X1050_60, 0x17A2E8},
    {VEMO_DISP_TIMING_1600X1200_60, 0x2AB596},
};

// The same number as the 576P50 and 480P60 entries above: at those timings both synthesisers get
// one setting.
constexpr u32 kTvEncoderSynthesiser = 0x400000;
constexpr u32 kFpllGain = 136;
constexpr u32 kFpllThreshold = 144;
constexpr u32 kFpllLimit = 0x10000;
constexpr u32 kVideoPathReference = 3;
constexpr u32 kVideoPathDelay = 16;

// The scaler's ratio for output equal to input.
constexpr u32 kRatioOne = 4096;
constexpr u32 kVenModeFrame = 0;
constexpr u32 kVenModeRing = 2;

bool IsBound(const DmaContain& dma) {
    return dma.source != nullptr && dma.destination != nullptr;
}

// Logs for the caller's sake and returns the same answer as IsBound, which the quiet tests use
// directly.
bool CheckBound(const DmaContain& dma, Caller caller = {}) {
    if (!IsBound(dma)) {
        VEMO_ERROR_AS(caller, "%s %d, DevContain NULL, SrcDevContain:%p, DestDevContain:%p \n", dma.source,
                      dma.destination);
    }
    return IsBound(dma);
}

bool NamesBoth(const VemoDispDmaBindConfig& devices) {
    return devices.source != nullptr && devices.destination != nullptr;
}

// Whether the TV encoder shows a copy of the HDMI picture, and so has to keep in step with it.
bool NeedsFramePll(const DmaContain& dma) {
    // IsBound comes first because the rest follows both pointers. The destination has to be CVBS
    // and nothing else, while the source may drive VGA beside HDMI.
    return IsBound(dma) && dma.attr.mode == DmaMode::Ring && dma.destination->interfaces == VEMO_DISP_INTF_CVBS &&
           (dma.source->interfaces & VEMO_DISP_INTF_HDMI) != 0;
}

// Timings outside the table give no value, and StartFramePll then leaves the PLL alone.
std::optional<u32> HdmiSynthesiserFor(VemoDispTiming timing) {
    for (const auto& entry : u32FpllHdmiSynthSet) {
        if (entry.timing == timing) {
            return entry.synthesiser;
        }
    }
    return std::nullopt;
}

// No value means no scaling. From 1920 to 720 the ratio is 720 * 4096 / 1920 + 1 = 1537. The input
// must not be 0, which GetInfoDmaAttr has ruled out.
std::optional<u32> Ratio(u32 input, u32 output) {
    return input != output ? std::optional(output * kRatioOne / input + 1) : std::nullopt;
}

void SetColorFormat(const Ctx& ctx, const DmaAttr& attr) {
    const auto& [layout, channelOrder, burst] = kFormats[Raw(attr.outputFormat)];
    HalDispDmaSetFrmWPixelFormat(layout, channelOrder, ctx);
    HalDispDmaSetFrmWReqLen(burst, ctx);
    HalDispDmaSetFrmWMaxLenghtR0(burst, ctx);
    HalDispDmaSetFrmWMaxLenghtR1(burst, ctx);
    HalDispDmaSetFrmWMaxLenghtAll(burst, ctx);
    HalDispDmaSetFrmWReqTh(burst, ctx);
    // Chroma requests have the same length for all formats, packed ones included.
    HalDispDmaSetFrmWReqLenC(kChromaBurst, ctx);
    HalDispDmaSetFrmWReqThC(kChromaBurst, ctx);
}

// The picture is scaled before it is written, so the frame written has the output size and not the
// input size.
void SetSizes(const Ctx& ctx, const DmaAttr& attr) {
    const DmaSize input{attr.inputWidth, attr.inputHeight};
    const DmaSize output{attr.outputWidth, attr.outputHeight};
    HalDispDmaSetDdaHratio(Ratio(input.width, output.width), ctx);
    HalDispDmaSetDdaVratio(Ratio(input.height, output.height), ctx);
    HalDispDmaSetDdaInSize(input, ctx);
    HalDispDmaSetDdaOutSize(output, ctx);
    HalDispDmaSetFrmWSize(output, ctx);

    // The CVBS reader's sizes count words across and lines down. They matter for a ring only, and
    // are written as zeros in frame mode.
    const DmaSize luma = attr.mode == DmaMode::Ring ? DmaSize{output.width / kDmaWordBytes, output.height} : DmaSize{};
    // Yuv420 has one chroma line for two luma lines: 480 lines of luma go with 240 of chroma.
    // Other formats keep the full number.
    const u32 chromaLines = attr.outputFormat == WriteBackFormat::Yuv420 ? luma.height / 2 : luma.height;
    HalDispDmaSetCvbsSize(luma, {luma.width, chromaLines}, ctx);
    HalDispDmaSetCvbsBufSize({0, 0}, {0, luma.width}, ctx);
}

void SetWriteConfig(const Ctx& ctx, const DmaContain& dma) {
    const bool back = dma.attr.capturePoint == CapturePoint::Back;
    const bool ring = dma.attr.mode == DmaMode::Ring;
    HalDispDmaSetR2Y(back, ctx);
    // Two inputs for each device, front before back: device 0 at the front is 0, device 1 at the
    // back is 3.
    HalDispDmaSetDispToMiuMux(2 * dma.source->id + (back ? 1 : 0), ctx);
    HalDispDmaSetFrmWIdxMd(0, ctx);
    HalDispDmaSetVenModeSel(ring ? kVenModeRing : kVenModeFrame, ctx);
    HalDispDmaSetCvbsDest(dma.attr.memory == MemoryKind::OnChip, ctx);
    HalDispDmaSetCvbsMopMux(dma.destination->id != 0, ctx);
    HalDispDmaSetCvbsOffsetEn(ring, ctx);
    HalDispDmaSetCvbsRingEn(ring, ctx);
    // For a CVBS destination this setting is left as it was; keeping step is then the matter of
    // StartFramePll.
    if (dma.destination->interfaces != VEMO_DISP_INTF_CVBS) {
        HalDispDmaSetTgenExtFrmResetMode(ring, ctx);
    }
}

// Expects a bound DMA, because the source's timing is looked up before the other tests.
void StartFramePll(const Ctx& ctx, const DmaContain& dma) {
    const std::optional<u32> synthesiser = HdmiSynthesiserFor(dma.source->timing.id);
    if (!NeedsFramePll(dma) || !synthesiser) {
        return;
    }
    // The synthesisers and the limits are set while the PLL is not yet enabled; then the reset is
    // released, the PLL enabled and its lock awaited.
    HalDispDmaSetHdmiSynthSet(*synthesiser, ctx);
    HalDispDmaSetTvencSynthSet(kTvEncoderSynthesiser, ctx);
    HalDispDmaSetTvencSynthSel(true, ctx);
    HalDispDmaSetFpllGain(kFpllGain, ctx);
    HalDispDmaSetFpllThd(kFpllThreshold, ctx);
    HalDispDmaSetFpllAbsLimit(kFpllLimit, ctx);
    HalDispDmaSetFpllSwRst(false, ctx);
    HalDispDmaSetFpllEn(true, ctx);
    HalDispDmaWaitFpllLock(ctx);
    // Needed only when the DAC runs beside HDMI, and done after the lock, when the clock has
    // settled.
    if (dma.source->interfaces == kInterfaceHdmiVga) {
        HalDispDmaSetDacAffRst(ctx);
    }
}

// Undoes the start from the other end: the PLL is disabled and held in reset before the TV
// encoder's synthesiser setting is withdrawn.
void StopFramePll(const Ctx& ctx) {
    HalDispDmaSetFpllEn(false, ctx);
    HalDispDmaSetFpllSwRst(true, ctx);
    HalDispDmaSetTvencSynthSel(false, ctx);
    HalDispDmaSetTvencSynthSet(0, ctx);
}

// In words from each plane's base.
struct RingLayout {
    LumaChroma start;
    LumaChroma size;
    LumaChroma last;
};

// Chroma has half the lines of luma. With strides of 1024 bytes and 32 ring lines, luma takes
// 32768 bytes and chroma 16384, each then divided by kDmaWordBytes.
RingLayout LayOutRing(const VemoDispDmaBufferAttr& buffer) {
    const LumaChroma lines{buffer.ringHeight, buffer.ringHeight / 2u};
    RingLayout ring{};
    for (size_t plane = 0; plane < lines.size(); ++plane) {
        ring.start[plane] = buffer.stride[plane] * buffer.ringStartLine / kDmaWordBytes;
        ring.size[plane] = buffer.stride[plane] * lines[plane] / kDmaWordBytes;
        // The end address is inclusive, hence one word less than the size.
        ring.last[plane] = ring.size[plane] - 1;
    }
    return ring;
}

}  // namespace

// The DMA has a command queue of its own, found by its id and adopted in the same way as a
// device's.
QueryResult GetInfoDmaInit(const Ctx& ctx) {
    const std::optional<u32> contextId = HalDispGetCmdqIdByDmaId(ctx.Dma().id);
    if (!contextId) {
        DISP_ERROR("%s %d Get Cmdq Id Fail\n");
        return QueryResult::ConfigError;
    }
    if (!HalDispUtilityInit(*contextId)) {
        DISP_ERROR("%s %d, Utitiy Init Fail\n");
        return QueryResult::ConfigError;
    }
    return AdoptCmdqContext(ctx, *contextId);
}

void HalDispDmaIfDeInit() {
    HalDispClkSetDma.Reset(false, 0);
}

// Checks the request and records the pair; HalDispDmaIfBind then sets the hardware. A side that is
// already bound is refused, so rebinding needs an unbind first.
QueryResult GetInfoDmaBind(const Ctx& ctx, const VemoDispDmaBindConfig& devices) {
    DmaContain& dma = ctx.Dma();
    if (devices.destination != nullptr && dma.destination != nullptr) {
        DISP_ERROR("%s %d, Dest DevContain Already Bind\n");
        return QueryResult::ConfigError;
    }
    if (devices.source != nullptr && dma.source != nullptr) {
        DISP_ERROR("%s %d, Src DevContain Already Bind\n");
        return QueryResult::ConfigError;
    }
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DmaId:%d\n", ctx.index, dma.id);
    // With only one side named the request succeeds but records nothing: both devices have to come
    // in the same call.
    if (!NamesBoth(devices)) {
        return QueryResult::Accepted;
    }
    DeviceContain& source = devices.source->Device();
    DeviceContain& destination = devices.destination->Device();
    // The DMA copies from one device to another, so the two have to differ.
    if (source.id == destination.id) {
        DISP_ERROR("%s %d, SrcDevId(%d) == DestDevId(%d)\n", source.id, destination.id);
        return QueryResult::ConfigError;
    }
    // Stored only after all the checks, so a refused request leaves the binding as it was.
    dma.source = &source;
    dma.destination = &destination;
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d DmaId:%d, SrcDevId:%d, DestDevId:%d\n", ctx.index, dma.id, source.id,
               destination.id);
    return QueryResult::Accepted;
}

// The source of each of the three clocks is the number of a device.
void HalDispDmaIfBind(const Ctx& ctx, const VemoDispDmaBindConfig& devices) {
    // The same test as in GetInfoDmaBind: a request that recorded no pair must not reach the
    // pointers read below.
    if (!NamesBoth(devices)) {
        return;
    }
    const u32 source = ctx.Dma().source->id;
    const u32 destination = ctx.Dma().destination->id;
    HalDispClkSetDma.Reset(true, source);
    HalDispDmaSetFpll1SrcMux(true, source, ctx);
    // The first output clock follows the source, the second the destination, so that the PLL can
    // compare the two.
    HalDispClkSetFpllOdclk0.Reset(true, source);
    HalDispClkSetFpllOdclk1.Reset(true, destination);
    HalDispDmaSetVideoPathFpllRefSel(kVideoPathReference, ctx);
    HalDispDmaSetVideoPathFpllDly(kVideoPathDelay, ctx);
    HalDispDmaSetFrmWDbEn(true, ctx);
    // Drops a completion left from earlier, which could otherwise pass for the first write of this
    // binding.
    HalDispDmaClearIrqWriteDone(ctx);
}

// Only compares the request with the binding. The pointers stay until HalDispDmaIfUnBind, which
// still needs them.
QueryResult GetInfoDmaUnBind(const Ctx& ctx, const VemoDispDmaBindConfig& devices) {
    if (!NamesBoth(devices)) {
        DISP_ERROR("%s %d, NULL Ctx, SrcCtx:%p, DestCtx:%p \n", devices.source, devices.destination);
        // Nothing can be compared without both handles; this is logged but does not stop the
        // unbinding.
        return QueryResult::Accepted;
    }
    const DmaContain& dma = ctx.Dma();
    const DeviceContain* source = &devices.source->Device();
    const DeviceContain* destination = &devices.destination->Device();
    if (source != dma.source) {
        DISP_ERROR("%s %d, CtxId:%d DmaId:%d, SrcContain Not Match %p != %p\n", ctx.index, dma.id, source, dma.source);
        return QueryResult::ConfigError;
    }
    if (destination != dma.destination) {
        DISP_ERROR("%s %d, CtxId:%d DmaId:%d, DestContain Not Match %p != %p\n", ctx.index, dma.id, destination,
                   dma.destination);
        return QueryResult::ConfigError;
    }
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DmaId:%d, SrcDevId:%d, DestDevId:%d\n", ctx.index, dma.id, source->id,
               destination->id);
    return QueryResult::Accepted;
}

void HalDispDmaIfUnBind(const Ctx& ctx) {
    // With one of its devices destroyed the DMA is half bound, and still has to be stopped.
    DmaContain& dma = ctx.Dma();
    if (dma.source == nullptr && dma.destination == nullptr) {
        return;
    }
    HalDispDmaSetFrmWDbEn(false, ctx);
    // Writing is switched off before the DMA loses its clock.
    HalDispDmaSetFrmWEn(false, ctx);
    HalDispClkSetDma.Reset(false, 0);
    HalDispClkSetFpllOdclk1.Reset(false, 0);
    HalDispDmaSetFpll1SrcMux(false, 0, ctx);
    // Has to be asked before the pointers are cleared below, since the answer depends on both
    // devices.
    if (NeedsFramePll(dma)) {
        StopFramePll(ctx);
    }
    dma.source = nullptr;
    dma.destination = nullptr;
}

QueryResult GetInfoDmaAttr(const Ctx& ctx, const DmaAttr& attr) {
    DmaContain& dma = ctx.Dma();
    if (!CheckBound(dma)) {
        return QueryResult::ConfigError;
    }
    // A zero here would be a divisor in Ratio.
    if (attr.inputWidth == 0 || attr.inputHeight == 0) {
        DISP_ERROR("%s %d, Input Size(%d %d) is not correct\n", attr.inputWidth, attr.inputHeight);
        return QueryResult::ConfigError;
    }
    dma.attr = attr;
    DISP_TRACE(kTraceHal, "%s %d, SrcDevId:%d, DestDevId:%d, In(%s %s %s, %d %d) Out(%s %s %s %s %d %d)\n",
               dma.source->id, dma.destination->id, NameOf(attr.capturePoint), NameOf(attr.inputFormat),
               NameOf(attr.inputCompression), attr.inputWidth, attr.inputHeight, NameOf(attr.memory), NameOf(attr.mode),
               NameOf(attr.outputFormat), NameOf(attr.outputCompression), attr.outputWidth, attr.outputHeight);
    return QueryResult::Accepted;
}

// Needs the binding and the attributes that GetInfoDmaAttr has accepted. The PLL comes last, so
// that its wait for the lock runs with sizes and mode already set.
void HalDispDmaIfSetAttr(const Ctx& ctx) {
    const DmaContain& dma = ctx.Dma();
    SetColorFormat(ctx, dma.attr);
    SetSizes(ctx, dma.attr);
    SetWriteConfig(ctx, dma);
    StartFramePll(ctx, dma);
}

// Stores the buffer for HalDispDmaIfSetBufferAttr; no register changes here.
QueryResult GetInfoDmaBufferAttr(const Ctx& ctx, const VemoDispDmaBufferAttr& buffer) {
    if (!CheckBound(ctx.Dma())) {
        return QueryResult::ConfigError;
    }
    ctx.Dma().buffer = buffer;
    DISP_TRACE(kTraceHal,
               "%s %d, En:%d, PhyAddr(%llx %llx %llx) Stride(%d %d %d), RingBuffHeight:%d, RingStartLine:%d, "
               "FrameIdx:%d\n",
               buffer.enable, buffer.address[0], buffer.address[1], buffer.address[2], buffer.stride[0],
               buffer.stride[1], buffer.stride[2], buffer.ringHeight, buffer.ringStartLine, buffer.frameIndex);
    return QueryResult::Accepted;
}

void HalDispDmaIfSetBufferAttr(const Ctx& ctx) {
    const VemoDispDmaBufferAttr& buffer = ctx.Dma().buffer;
    // The mode comes from the attributes, so these have to be set before the buffer.
    const bool isRing = ctx.Dma().attr.mode == DmaMode::Ring;
    // In frame mode all ring addresses and sizes are written as zeros, which clears those of an
    // earlier ring.
    const RingLayout ring = isRing ? LayOutRing(buffer) : RingLayout{};
    std::array<u32, kPlaneCount> base{};
    for (u32 plane = 0; plane < kPlaneCount; ++plane) {
        // The registers count in words, the caller in bytes.
        base[plane] = static_cast<u32>(buffer.address[plane]) / kDmaWordBytes;
    }
    DISP_TRACE(kTraceHal,
               "%s %d, En:%d, Base(%08x, %08x), Stirde(%d, %d), RingSt(%08x, %08x) RingEnd(%08x, %08x), "
               "CvbsImiSt(%08x, %08x) CvbsImiOffset(%08x, %08x)\n",
               buffer.enable, base[0], base[1], buffer.stride[0], buffer.stride[1], ring.start[0], ring.start[1],
               ring.last[0], ring.last[1], base[0], base[1], ring.size[0], ring.size[1]);

    // The frame index selects a frame only in ring mode; in frame mode the first is used whatever
    // the buffer says.
    HalDispDmaSetFrmWBaseAddr(base, isRing ? buffer.frameIndex : 0, ctx);
    HalDispDmaSetFrmWLineOffset(true, {buffer.stride[0], buffer.stride[1]}, ctx);
    HalDispDmaSetVenRingStarAddr(ring.start, ctx);
    HalDispDmaSetVenRingEndAddr(ring.last, ctx);
    HalDispDmaSetCvbsImiStartAddr({base[0], base[1]}, ctx);
    HalDispDmaSetCvbsImiOffset(ring.size, ctx);
    // Last, so that writing does not start before the addresses, strides and ring limits of this
    // buffer are in place. With enable at 0 the same call stops the writing.
    HalDispDmaSetFrmWEn(buffer.enable != 0, ctx);
}

}  // namespace vemo::disp
