// The register values that the ISP starts from.
#include <vemo/isp.h>

#include "isp/hal/apply.h"
#include "isp/hal/dma.h"
#include "isp/hal/pipeline.h"
#include "isp/hal/vantor6/registers.h"

namespace vemo::isp {
namespace {

// isp0_cfg
constexpr Flag kStatisticsClock{Offset(0x08), Bit(7)};
constexpr Field<> kInputFifoClocks{Offset(0x0A), Bits{8, 11}};
constexpr Flag kOutputClock{Offset(0x0A), Bit(12)};
constexpr Flag kOutputSramOff{Offset(0x0E), Bit(6)};
constexpr Field<> kInputFifosRun{Offset(0x12), Bits{8, 11}};
constexpr Flag kOutputRuns{Offset(0x12), Bit(12)};
constexpr Flag kPipe1AsyncAck{Offset(0x2C), Bit(1)};

constexpr u32 kAllFifos = 0xF;  // a bit for each

// With these set the inputs acknowledge whatever arrives, so none of them can hold up its source
// while the ISP is still being set up.
constexpr Setting kAsynchronousInputs[] = {top::kPipe0AsyncAck(true), top::kYuvPipeAsyncAck(true),
                                           kPipe1AsyncAck(true)};

constexpr Setting kStatisticsStart[] = {stats::kAeSource(kIspStatsSourceFirst), stats::kAwbSource(kIspStatsSourceFirst),
                                        stats::kAeClock(true), stats::kAwbClock(true)};

// The order matters: the output goes into reset and out again before its clock is turned on. The
// first two entries make up the reset pulse and cannot be merged, since they write the same bit.
constexpr Setting kOutputStart[] = {
    kOutputRuns(false),     kOutputRuns(true),     kOutputClock(true),
    kStatisticsClock(true), kOutputSramOff(false), top::kResetMark(kIspFenceMark),
};

// Both pipes start on their read DMAs, so that no live frame enters before a channel asks for it.
constexpr Setting kInputFifoStart[] = {top::kPipe0Fetches(true), top::kPipe1Fetches(true), kInputFifosRun(0),
                                       kInputFifosRun(kAllFifos), kInputFifoClocks(kAllFifos)};

constexpr Setting kWritePathRouting[] = {
    {Offset(0xD0), 0x0300}, {Offset(0xD2), 0x0001}, {Offset(0xD4), 0x00FF}, {Offset(0xD6), 0x000F}};

// dnr_rdma: the bus requests for the history.
constexpr Setting kHistoryRequests[] = {Field<>{Offset(0xC8), kLowByte}(22), Field<>{Offset(0xCA), kLowByte}(19)};

// dnr0
constexpr Setting kDnrTiming[] = {Field<>{Offset(0x24), kLowByte}(2), Field<>{Offset(0x22), Bits{0, 6}}(7),
                                  Field<>{Offset(0x22), Bits{7, 13}}(2)};

constexpr u32 kFbcVsyncSelection = 3;
// The largest value that the six-bit field kRequestBlank can hold.
constexpr u32 kFetchRequestBlank = 63;
constexpr u32 kFetchRequestThreshold = 127;
constexpr u32 kFetchBurst = 32;
// The largest value of the two-bit mode field. It is used together with kNoSource for a
// multiplexer that feeds nothing.
constexpr u32 kIdleMuxMode = 3;
constexpr u32 kWdmaDummyConfig = 0x8010;

void MaskBothInputs(IspHalHandle& hal) {
    HalIspInputMask(hal, kPipe0, true);
    HalIspInputMask(hal, kPipe1, true);
}

void SwitchInterfaceClocks(IspHalHandle& hal, bool on) {
    for (u32 interface = 0; interface < kSoftwareInterfaces; ++interface) {
        ISP_InterfaceClkEnable(hal, interface, on);
    }
}

// Each interface is held and released again before the next one is touched, so all of them are
// running when the loop ends.
void ResetInterfaces(IspHalHandle& hal) {
    for (u32 interface = 0; interface < kSoftwareInterfaces; ++interface) {
        ISP_IrqResetSwIf(hal, interface, true);
        ISP_IrqResetSwIf(hal, interface, false);
    }
}

}  // namespace

void HalIsp_InitReg(IspHalHandle& hal) {
    hal.isp0_cfg.Play(kAsynchronousInputs);
    hal.ae_awb_stats.Play(kStatisticsStart);
    // The inputs are masked before the output path is reset in the next step. No later call here
    // unmasks them, so that is left to whoever starts a stream.
    MaskBothInputs(hal);
    hal.isp0_cfg.Play(kOutputStart);

    for (u32 id = 0; id < kReadDmaCount; ++id) {
        ISP_DmaFbdEnable(hal, id, false);
    }
    ISP_DmaFbcVsyncSelection(hal, kFbcVsyncSelection);
    // Loads the default shading table and the RGB to YUV matrix, and sets a few fixed options of
    // other blocks. It does not switch off the blocks listed in HalIsp_ApplyIspBypassMode.
    ISP_IQ_Init_Cfg(hal);

    hal.dnr_rdma.Play(kHistoryRequests);
    // These three request settings are for read DMA 0 alone; the other engines are not given any
    // here.
    ISP_RDMAReqBlank(hal, 0, kFetchRequestBlank);
    ISP_RDMAReqThd(hal, 0, kFetchRequestThreshold);
    ISP_RDMAReqBustNum(hal, 0, kFetchBurst);
    // Two of the three fields share register 0x22: 7 in bits 0 to 6 and 2 in bits 7 to 13, which
    // together give 7 + 2 * 128 = 263.
    hal.dnr0.Play(kDnrTiming);
}

void HalIsp_InitSwIfWdma(IspHalHandle& hal) {
    MaskBothInputs(hal);
    // The FIFOs are reset by writing 0 and then 0xF to their four run bits, and only then get
    // their clocks.
    hal.isp0_cfg.Play(kInputFifoStart);
    for (u32 entry = 0; entry < kPipeMuxEntries; ++entry) {
        ISP_ConfigIspPipeSrcMux(hal, entry, mux::kNoSource, kIdleMuxMode);
    }
    hal.isp0_cfg.Play(kWritePathRouting);

    for (u32 id = 0; id < kWriteDmaCount; ++id) {
        ISP_WDMASetDummyConfig(hal, id, kWdmaDummyConfig);
    }
    for (u32 id = 0; id < kWriteDmaCount; ++id) {
        ISP_DmaFbcEnable(hal, id, false);
    }

    // The clocks come on before the interfaces are reset, and HalIsp_DeinitSwIfWdma keeps them on
    // until its own resets are done. Both functions thus reset the interfaces with running clocks;
    // keep that order when adding steps.
    SwitchInterfaceClocks(hal, true);
    ResetInterfaces(hal);
    ISP_IrqResetIp(kIspResetWritePath);
}

void HalIsp_DeinitSwIfWdma(IspHalHandle& hal) {
    ISP_IrqResetIp(kIspResetWritePath);
    ResetInterfaces(hal);
    SwitchInterfaceClocks(hal, false);
}

}  // namespace vemo::isp
