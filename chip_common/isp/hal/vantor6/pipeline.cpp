// Routing, formats, enables, clocks and the single resets.
#include "isp/hal/pipeline.h"

#include "isp/hal/vantor6/registers.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

// isp0_cfg
constexpr Flag kPipe0Enable{Offset(0x00), Bit(0)};
constexpr Flag kPipe1Enable{Offset(0x02), Bit(0)};
constexpr Flag kBayerToScaler{Offset(0x06), Bit(0)};
constexpr Flag kYuvToScaler{Offset(0x06), Bit(1)};
constexpr Flag kFirstInterfaceClock{Offset(0x0A), Bit(0)};
constexpr Flag kHdrSramOff{Offset(0x0C), Bit(4)};
constexpr Flag kLumaFirst{Offset(0x28), Bit(1)};
constexpr Flag kYuvInput{Offset(0x28), Bit(2)};
constexpr Field<> kFormatConversion{Offset(0x28), Bit(3)};
constexpr Field<> kRgbIrFormat{Offset(0x28), Bits{12, 15}};
constexpr Field<> kPipe0OutputLine{Offset(0x3A), kCoordinate};
constexpr Field<> kYuvInputLine{Offset(0x3C), kCoordinate};
constexpr Field<> kYuvOutputLine{Offset(0x3E), kCoordinate};

// isp1_cfg
constexpr Flag kStoreIr{Offset(0x02), Bit(0)};
// Each pipe has a pair of neighbouring 16-bit registers, so Next() steps from the column at 0x60
// to the line at 0x62. The pairs are not evenly spaced, which is why the offsets are listed by
// pipe number.
constexpr Field<> kLastInputColumn[kPipeCount] = {
    {Offset(0x60), kCoordinate}, {Offset(0x64), kCoordinate}, {Offset(0x48), kCoordinate}};  // the last line follows

// obc and obc_p1
constexpr Flag kGammaEnable{Offset(0x40), Bit(0)};
// The first of three neighbouring registers: Next(1) and Next(2) give the interrupts at 0xBC and
// 0xBE. All three are in obc, not in isp0_cfg where the output line counts are.
constexpr Field<> kFirstLineInterrupt{Offset(0xBA), kCoordinate};

// hdr
constexpr Field<> kHdrBufferLine{Offset(0xF0)};
constexpr Field<> kHdrCoreLine{Offset(0xF2)};

constexpr u32 kLastFormatCode = 7;
constexpr u32 kIrWriteSource = 7;

// The block numbers that ISP_IQEnable knows but has no switch for.
constexpr u32 kSwitchlessBlocks[] = {5, 9, 10, 11, 12, 13, 16, 21};

}  // namespace

// An entry past the last multiplexer is ignored. The cast makes a negative source very large, so
// the minimum turns -1, like any source above 4, into kNoSource.
void ISP_ConfigIspPipeSrcMux(IspHalHandle& hal, u32 entry, s32 source, u32 mode) {
    if (entry < kPipeMuxEntries) {
        hal.isp1_cfg.Set(mux::kSource.Next(entry), std::min(static_cast<u32>(source), mux::kNoSource));
        hal.isp1_cfg.Set(Clamped(mux::kMode.Next(entry), mode));
    }
}

// There is one store bit for the whole bank and the second argument is not used. A call with any
// source but 7 therefore clears the bit, even if an earlier call for another write DMA had set it.
void ISP_WMUXSrc(IspHalHandle& hal, u32, u32 source) {
    hal.isp1_cfg.Set(kStoreIr, source == kIrWriteSource);
}

// Takes the last column and line, counted from zero, and subtracts nothing itself: a 1920x1080
// input is passed as 1919 and 1079.
void ISP_InputImageResolution(IspHalHandle& hal, u32 pipe, u32 lastColumn, u32 lastLine) {
    if (pipe < kPipeCount) {
        hal.isp1_cfg.Set(kLastInputColumn[pipe], lastColumn);
        hal.isp1_cfg.Set(kLastInputColumn[pipe].Next(), lastLine);
    }
}

// Both type bits go out in one write, so a change of type never leaves both set. A type that is
// neither Bayer nor YUV clears the two of them.
void ISP_SenDataType(IspHalHandle& hal, u32 pipe, u32 type) {
    if (pipe == kPipe0) {
        hal.isp0_cfg.Set(top::kBayerInput(type == kIspDataBayer) | kYuvInput(type == kIspDataYuv));
    }
}

// Only the Bayer bit is read, so an input with neither bit set is reported as YUV. For a pipe
// other than 0 nothing is stored in *type, and the caller must have given it a value beforehand.
void ISP_GetSenDataType(IspHalHandle& hal, u32 pipe, u32* type) {
    if (pipe == kPipe0) {
        *type = hal.isp0_cfg.Get(top::kBayerInput) ? kIspDataBayer : kIspDataYuv;
    }
}

s32 ISP_SenFmtConv(IspHalHandle& hal, u32 format) {
    if (format > kLastFormatCode) {
        return -1;
    }
    hal.isp0_cfg.Set(kFormatConversion, format);
    return 0;
}

// The order is checked for any pipe, but only pipe 0 has a register here; the others get 0 back
// without a write. BayerOrderCode translates the order first, so kIspBayerGb is written as 2 and
// kIspBayerBg as 3.
s32 ISP_SenBayerFmt(IspHalHandle& hal, u32 pipe, u32 order) {
    if (order > kIspBayerGb) {
        return -1;
    }
    if (pipe == kPipe0) {
        hal.isp0_cfg.Set(top::kBayerOrder, BayerOrderCode(order));
    }
    return 0;
}

s32 ISP_SenRGBIRFmt(IspHalHandle& hal, u32 format) {
    if (format > kLastFormatCode) {
        return -1;
    }
    hal.isp0_cfg.Set(kRgbIrFormat, format);
    return 0;
}

s32 ISP_SenYCOrder(IspHalHandle& hal, u32 pipe, u32 order) {
    if (order > 1) {
        return -1;
    }
    if (pipe == kPipe0) {
        hal.isp0_cfg.Set(kLumaFirst, order != 0);
    }
    return 0;
}

// Pipe 1 has an acknowledge bit too, but this call leaves it alone; HalIsp_InitReg sets it at the
// start.
void ISP_ICPASync(IspHalHandle& hal, u32 pipe, bool on) {
    if (pipe == kPipe0) {
        hal.isp0_cfg.Set(top::kPipe0AsyncAck, on);
    } else if (pipe == kYuvPipe) {
        hal.isp0_cfg.Set(top::kYuvPipeAsyncAck, on);
    }
}

// Looks at pipe 0 alone. ISP_RAW_Fetch_Mode is what changes this bit later, and
// HalIsp_InitSwIfWdma sets it at the start.
bool HalIsp_IsFrameMode(IspHalHandle& hal) {
    return hal.isp0_cfg.Get(top::kPipe0Fetches);
}

// The buffer is controlled by its bypass bit, hence the inversion: enabling clears the bypass, and
// disabling lets writes take effect at once. The mode bit is cleared in both cases, and the pipe
// argument is ignored because the buffer bits are shared.
void ISP_EnableDblBuf(IspHalHandle& hal, u32, bool enable) {
    hal.isp0_cfg.Set(top::kBufferBypass, !enable);
    hal.isp0_cfg.Set(top::kBufferMode, false);
}

void ISP_TriggerDblBuf(IspHalHandle& hal) {
    hal.isp0_cfg.Set(top::kBufferLoad, true);
}

void ISP_LatchMode(IspHalHandle& hal, bool on) {
    hal.isp0_cfg.Set(top::kLatchMode, on);
}

s32 ISP_IQEnable(IspHalHandle& hal, u32 block, bool enable) {
    switch (block) {
    case kIqBlackLevel:
        hal.obc.Set(kBlockEnable, enable);
        hal.obc_p1.Set(kBlockEnable, enable);
        return 0;
    case kIqGammaPipe0:
    case kIqGammaPipe1:
    case kIqGammaPipe1Alone:
        // The two gamma switches exclude each other. Enabling gamma for pipe 0 writes 1 to obc and
        // 0 to obc_p1, enabling either pipe 1 block does the reverse, and disabling any of the
        // three clears both.
        hal.obc.Set(kGammaEnable, enable && block == kIqGammaPipe0);
        hal.obc_p1.Set(kGammaEnable, enable && block != kIqGammaPipe0);
        return 0;
    case kIqLensShading:
        hal.lsc.Set(kBlockEnable, enable);
        return 0;
    case kIqStatistics:
        // The statistics are switched by their clocks. Both bits are in one register, so a single
        // write starts or stops exposure and white balance together.
        hal.ae_awb_stats.Set(stats::kAeClock(enable) | stats::kAwbClock(enable));
        return 0;
    case kIqDefectPixels:
        hal.dpc.Set(kBlockEnable, enable);
        return 0;
    case kIqSpikeNoise:
        hal.spike_nr.Set(kSpikeNoiseEnable, enable);
        return 0;
    case kIqColorMatrix:
        hal.ccm.Set(kBlockEnable, enable);
        return 0;
    case kIqRgbToYuv:
        // Bit 0 of register 0x00 in this bank is the RGB gamma switch, so the conversion needs its
        // own flag instead of kBlockEnable. The same holds for spike_nr, where kBlockEnable is
        // anti-crosstalk.
        hal.r2y.Set(kRgbToYuvEnable, enable);
        return 0;
    case kIqAdaptiveShading:
        hal.alsc.Set(kAlscEnable, enable);
        return 0;
    default:
        // A block without a switch counts as success, so a caller can go through the known numbers
        // without special cases. Only a number that is in neither list gives -1.
        return std::ranges::count(kSwitchlessBlocks, block) != 0 ? 0 : -1;
    }
}

void ISP_Gamma16to12_Enable(IspHalHandle& hal, bool enable) {
    hal.gamma16to12.Set(kBlockEnable, enable);
}

s32 ISP_EnableISP(IspHalHandle& hal, u32 pipe, bool enable) {
    switch (pipe) {
    case kPipe0:
        hal.isp0_cfg.Set(kPipe0Enable, enable);
        return 0;
    case kPipe1:
        hal.isp0_cfg.Set(kPipe1Enable, enable);
        return 0;
    case kYuvPipe:
        // It has no switch. Unused, it acknowledges whatever arrives, so that it cannot hold up its source.
        if (!enable) {
            hal.isp0_cfg.Set(top::kYuvPipeAsyncAck, true);
        }
        // Enabling the YUV pipe does not take the acknowledge bit back. A caller that wants it
        // clear has to use ISP_ICPASync.
        return 0;
    default:
        return -1;
    }
}

void ISP_EnableISP_HDR(IspHalHandle& hal, bool enable) {
    if (enable) {
        // The block needs its clock and its SRAM before it is switched on, so the enable comes
        // last. Switching off goes the other way round.
        hal.isp0_cfg.Set(top::kHdrClock, true);
        hal.isp0_cfg.Set(kHdrSramOff, false);
        hal.hdr.Set(kBlockEnable, true);
        return;
    }
    {
        // The block must be off before its clock is, not at the next frame.
        const DoubleBufferBypass bypass;
        hal.hdr.Set(kBlockEnable, false);
    }
    // The scope above has ended, so the bypass bit already has its earlier value again when the
    // clock stops.
    hal.isp0_cfg.Set(top::kHdrClock, false);
    hal.isp0_cfg.Set(kHdrSramOff, true);
}

void ISP_Isp2SclEnable(IspHalHandle& hal, bool on) {
    hal.isp0_cfg.Set(kBayerToScaler(on) | kYuvToScaler(on));
}

void ISP_BypassISP() {
    ISP_INFO("%s is deprecated!\n", __func__);
}

void ISP_SetIspOutputLineCountInt(IspHalHandle& hal, u32 pipe, u32 line) {
    const u32 clamped = std::min(line, kCoordinate.Mask());
    if (pipe == kPipe0) {
        hal.isp0_cfg.Set(kPipe0OutputLine, clamped);
    } else if (pipe == kYuvPipe) {
        hal.isp0_cfg.Set(kYuvInputLine, clamped - 1);
        hal.isp0_cfg.Set(kYuvOutputLine, clamped - 1);
    }
}

void ISP_SetLineCountInt0(IspHalHandle& hal, u32 line) {
    hal.obc.Set(Clamped(kFirstLineInterrupt, line));
}

void ISP_SetLineCountInt1(IspHalHandle& hal, u32 line) {
    hal.obc.Set(Clamped(kFirstLineInterrupt.Next(1), line));
}

void ISP_SetLineCountInt2(IspHalHandle& hal, u32 line) {
    hal.obc.Set(Clamped(kFirstLineInterrupt.Next(2), line));
}

void ISP_SetHDRBufLineCountY(IspHalHandle& hal, u32 line) {
    hal.hdr.Set(Clamped(kHdrBufferLine, line));
}

void ISP_SetHDRCoreLineCountY(IspHalHandle& hal, u32 line) {
    hal.hdr.Set(Clamped(kHdrCoreLine, line));
}

void ISP_BayerTopClkEnable(IspHalHandle& hal, bool on) {
    hal.isp0_cfg.Set(top::kBayerClock, on);
}

void ISP_PixelTopClkEnable(IspHalHandle& hal, bool on) {
    hal.isp0_cfg.Set(top::kPixelClock, on);
}

void ISP_DpcClkEnable(IspHalHandle& hal, bool on) {
    hal.isp0_cfg.Set(top::kDpcClock, on);
}

void ISP_WdrClkEnable(IspHalHandle& hal, bool on) {
    hal.isp0_cfg.Set(top::kWdrClock, on);
}

s32 ISP_InterfaceClkEnable(IspHalHandle& hal, u32 interface, bool on) {
    if (interface >= kSoftwareInterfaces) {
        return -1;
    }
    // Each interface has one bit, starting from bit 0, so interface 2 uses bit 2. Bits 8 to 12 of
    // the same register are the FIFO and output clocks that the power-on code sets.
    hal.isp0_cfg.Set(Nth(kFirstInterfaceClock, 1, interface), on);
    return 0;
}

// The pipe number is only checked for range. The reset bit is shared, so holding one pipe holds
// the whole ISP until a second call with hold false. As the resets are active low, hold is
// inverted here and in the functions below.
void ISP_SWReset(IspHalHandle& hal, u32 pipe, bool hold) {
    if (pipe < kPipeCount) {
        hal.isp0_cfg.Set(top::kIspRuns, !hold);
    }
}

void ISP_RotationSWReset(IspHalHandle& hal, bool hold) {
    hal.isp0_cfg.Set(top::kRotRuns, !hold);
}

// Stops all the read DMAs at once, as they share this bit. ISP_RDMAReset is the call that takes a
// single engine.
void ISP_RdmaSwReset(IspHalHandle& hal, bool hold) {
    hal.isp0_cfg.Set(top::kRdmaRuns, !hold);
}

void ISP_Dma420SwReset(IspHalHandle& hal, bool hold) {
    hal.isp0_cfg.Set(top::kDma420Runs, !hold);
}

void ISP_MloadSwReset(IspHalHandle& hal, bool hold) {
    hal.isp0_cfg.Set(top::kMloadRuns, !hold);
}

void ISP_RiuSwReset(IspHalHandle& hal, bool hold) {
    hal.isp0_cfg.Set(top::kRiuRuns, !hold);
}

void ISP_WdmaSwReset(IspHalHandle& hal, bool hold) {
    // The write DMAs are split over two reset bits of one register, and one write changes both, so
    // the two groups stop and start together.
    hal.isp0_cfg.Set(top::kLowWdmasRun(!hold) | top::kHighWdmasRun(!hold));
}

void ISP_IrqResetSwIf(IspHalHandle& hal, u32 interface, bool hold) {
    if (interface < kSoftwareInterfaces) {
        hal.isp0_cfg.Set(top::InterfaceRuns(interface), !hold);
    }
}

}  // namespace vemo::isp
