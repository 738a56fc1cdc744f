// What dev_info and ctx_info say about devices and channels. Figures are read as they stand, so those of a running
// channel may belong to neighbouring pictures.
#include "base/math.h"
#include "vcodec/drv/debug/proc.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/drv/enc/channel.h"

namespace vemo::vcodec {
namespace {

constexpr u32 kDecoderRule = 150;
constexpr u32 kEncoderRule = 89;

struct TimesRow {
    const char* label;
    const FirmwareTimes& times;
};

const char* NameOf(Standard standard) {
    return standard == Standard::H264 ? "H264" : "H265";
}

void ShowRule(PageWriter& page, u32 length) {
    page.Append("  ");
    for (u32 column = 0; column < length; ++column) {
        page.Append("-");
    }
    page.Append("\n");
}

u32 FpsHundredths(const VpuEncOpenParam& config) {
    const FrameRate rate = FrameRate::Unpack(config.frameRateInfo);
    return 100 * rate.numerator / rate.denominator;
}

void ShowDecoderLine(PageWriter& page, const DecChannel& channel, u32 position) {
    const VpuDecOpenParam& open = channel.Open();
    const VpuDecParam& picture = channel.picture;
    page.Printf(
        "  %s    %2d   %2d  %4d  %4d    %d           %d|%d         %d          %d       %4d      %4d   %4d    %4d    "
        "%4d    %4d       %d     (%d %d %d)\n",
        NameOf(open.bitstreamFormat), position, channel.u8CtxId, channel.sequence.size.width,
        channel.sequence.size.height, Raw(open.bitstreamMode), open.inplaceMode, open.maxVerticalMV,
        picture.compressedOutput, open.displayPool, picture.scaled.width, picture.scaled.height, picture.crop.left,
        picture.crop.top, picture.CropSize().width, picture.CropSize().height, Raw(picture.skipMode),
        channel.counts.decoded, channel.counts.errors, channel.counts.warnings);
}

void ShowRateControl(PageWriter& page, const EncChannel& channel) {
    const VpuEncOpenParam& config = *channel.config;
    const RcMode mode = config.rcMode;
    if (mode == RcMode::ConstantQp) {
        page.Printf("IQP:%d  PQP:%d", config.intraQp, config.interQp);
        return;
    }
    const bool variable = mode == RcMode::Vbr || mode == RcMode::Avbr;
    page.Printf("%s:%3d.%03dM", variable ? "MaxR" : "BitR", IN_MS(config.bitRate / 1000));
    if (mode == RcMode::Ubr) {
        return;
    }
    page.Printf(" I_QP:%d/%d  P_QP:%d/%d ", config.maxQpI, config.minQpI, config.maxQpP, config.minQpP);
    if (mode == RcMode::Cbr) {
        page.Printf("qpdelta:%d gradient_level:%d", config.ipQpDelta, config.gradientLevel);
    } else if (mode == RcMode::Vbr) {
        page.Printf("qpdelta:%d ChangePos: %d gradient_level:%d", config.ipQpDelta, config.bitrateChangePosition,
                    config.gradientLevel);
    } else {
        page.Printf(
            "qpdelta: %d ChangePos:%d MinStillPercent:%d MotionSensitivity:%d MotionResponseLevel:%d "
            "MdDownSpeedRatio:%d StillBitrateCompensate:%d md_percentage:%d  i_gradient_level:%d",
            config.ipQpDelta, config.bitrateChangePosition, config.u32MinStillPercent, config.u32MotionSensitivity,
            config.motionResponseLevel, config.mdDownSpeedRatio, config.stillBitrateCompensate, channel.stillPercent,
            config.gradientLevel);
    }
}

void ShowEncoderLine(PageWriter& page, const EncChannel& channel, u32 position) {
    constexpr const char* kModeNames[] = {"CQP", "CBR", "VBR", "AVBR", "UBR"};
    const VpuEncOpenParam& config = *channel.config;
    const PictureSize limit = Device().maxEncodeSize;
    page.Printf("  %s    %2d   %2d  %4d  %4d  %4d  %4d %2d|%1d %10d %4s  %2d.%02d  %4d  ",
                NameOf(config.bitstreamFormat), position, channel.u8CtxId, config.picWidth, config.picHeight,
                limit.width, limit.height, config.subFrameSyncEnable, config.subFrameSyncCount, channel.counts.pictures,
                kModeNames[Raw(config.rcMode) - Raw(RcMode::ConstantQp)], IN_HUNDREDTHS(FpsHundredths(config)),
                config.intraPeriod);
    ShowRateControl(page, channel);
    page.Append("\n");
}

void ShowRates(PageWriter& page, const char* label, const ChannelStatistics& statistics, u32 RateWindow::*rate,
               const char* gap) {
    page.Append(label);
    for (const RateWindow& window : statistics.rates) {
        page.Printf("  %2d.%02d", IN_HUNDREDTHS(window.*rate));
    }
    page.Printf("%s(1/3/5/10 Sec)\n", gap);
}

void ShowHostTimes(PageWriter& page, const char* side, const ChannelStatistics& statistics) {
    page.Printf("    %s Time(ms):  Total   Fire     Isr Isr->Done    Done  Done->Start  I-frame   P-frame\n", side);
    for (size_t index = 0; index < kTimedWindows; ++index) {
        const TimeWindow& window = statistics.times[index];
        page.Printf(
            "                  %3d.%02d  %2d.%02d  %3d.%02d     %2d.%02d   %2d.%02d        %2d.%02d   %3d.%02d    "
            "%3d.%02d(%d Sec)\n",
            IN_HUNDREDTHS(window.total.Value()), IN_HUNDREDTHS(window.fire.Value()),
            IN_HUNDREDTHS(window.hardware.Value()), IN_HUNDREDTHS(window.interruptToDone.Value()),
            IN_HUNDREDTHS(window.done.Value()), IN_HUNDREDTHS(window.doneToStart), IN_HUNDREDTHS(window.intra.Value()),
            IN_HUNDREDTHS(window.inter.Value()), kWindowSeconds[index]);
    }
}

std::array<TimesRow, 4> RecentTimes(const ChannelStatistics& statistics) {
    return {{{"LAST_1_SEC_AVG :", statistics.times[0].firmware},
             {"LAST_3_SEC_AVG :", statistics.times[1].firmware},
             {"LAST_I_FRAME   :", statistics.lastIntra},
             {"LAST_P_FRAME   :", statistics.lastInter}}};
}

void ShowDecoderTimes(PageWriter& page, const ChannelStatistics& statistics) {
    const auto show = [&](const TimesRow& row) {
        page.Printf("    %s%4u.%03u %7u.%03u %8u.%03u %4u.%03u %18u.%03u\n", row.label,
                    FIRMWARE_TIMES_IN_MS(row.times));
    };
    ShowHostTimes(page, "Dec", statistics);
    page.Append("    FW Dec Time(ms):    Seek     Parsing     Decoding    Total   ParseStartToDecStart\n");
    std::ranges::for_each(RecentTimes(statistics), show);
    show({"MAX_PARSING    :", statistics.longestFirstStage});
    show({"MAX_DECODING   :", statistics.longestSecondStage});
    show({"MAX_TOTAL      :", statistics.longestOverall});
}

void ShowDecoder(PageWriter& page, const DecChannel& channel, u32 position) {
    const DecCounts& counts = channel.counts;
    const InterruptCounts& interrupts = channel.interrupts;
    page.Printf("Vdec Dev%d-Ctx%d Info\n", position, channel.u8CtxId);
    page.Append("    Resolution   Type State:Dev/Ctx  Miu  Count:(Dec ERR WARN)   \n");
    page.Printf(" Inf:%4dx%4d       %s    %2d/%2d       %2d     %d      %d     %d\n", channel.sequence.size.width,
                channel.sequence.size.height, channel.lastPictureType != DecPictureType::I ? "P" : "I",
                Raw(channel.state), Raw(channel.eStatus.Load()), channel.workInProtectedHeap, counts.decoded,
                counts.errors, counts.warnings);
    page.Printf("    DecCnt      :  Fire[%d]  Done[%d]  ISR[%d]  DoneISR[%d] SeqInitISR[%d] HwErrISR[%d]\n",
                counts.fireAttempts, counts.resultsRead, interrupts.all, interrupts.pictures, interrupts.sequences,
                interrupts.errors);
    page.Printf("                   Fire[%d/%d/%d]  Done[%d/%d/%d]  SeqInit[%d/%d]  SeqInitDone[%d/%d]\n",
                counts.fireCalls, counts.fireChecked, counts.fired, counts.doneCalls, counts.doneCalls, counts.finished,
                counts.headerAttempts, counts.headersIssued, counts.completeAttempts, counts.headersCompleted);
    ShowRates(page, "    Real FPS    :", channel.statistics, &RateWindow::fps, "  ");
    ShowDecoderTimes(page, channel.statistics);

    if (const SharedParameters* fw = channel.state > DecState::Created ? channel.shared : nullptr) {
        page.Printf(
            "    fw info:    :  id[%d]  runStage[%d]  doneStage[%d]  state[%d]  status[%d]\n"
            "    cmd[0x%x]  reason[0x%x]  Report(Retry:%d Err:%d) StageFix[%d] Timeout[%d]\n",
            fw->id, fw->runStage, fw->doneStage, fw->state, fw->status, fw->cmd, fw->reason, fw->retry, fw->errors,
            fw->stageFix, fw->timeout);
    }
}

void ShowEncoderTimes(PageWriter& page, const ChannelStatistics& statistics) {
    ShowHostTimes(page, "Enc", statistics);
    page.Append("    FW Enc Time(ms):    Seek      Encoding      Packaging       Total      EncStartToPackStart\n");
    // The left half of each pair is a figure that this firmware does not report.
    for (const TimesRow& row : RecentTimes(statistics)) {
        page.Printf("    %s%4u.%03u   0.000|%u.%03u   0.000|%u.%03u    0.000|%u.%03u %18u.%03u\n", row.label,
                    FIRMWARE_TIMES_IN_MS(row.times));
    }
    for (const TimesRow& row : {TimesRow{"MAX_ENCODING   :", statistics.longestFirstStage},
                                TimesRow{"MAX_PACKAGING  :", statistics.longestSecondStage},
                                TimesRow{"MAX_TOTAL      :", statistics.longestOverall}}) {
        page.Printf("    %s%4u.%03u  %8u.%03u  %8u.%03u  %8u.%03u %18u.%03u\n", row.label,
                    FIRMWARE_TIMES_IN_MS(row.times));
    }
}

void ShowRegions(PageWriter& page, const RegionSettings& regions) {
    page.Printf(
        "    customermap    :  roi 0x%x, bgFps %d/%d, qpMap %d, modeMap %d, preSumQp %d, mapAddr used frames %d\n",
        regions.enableMask, regions.sourceRate, regions.backgroundRate, regions.qpMap.enable, regions.qpMap.modeMap,
        regions.qpSum, regions.uses);
    for (u32 index = 0; index < regions.rectangles.size(); ++index) {
        if (const RoiEntry& roi = regions.rectangles[index]; regions.IsOn(index)) {
            page.Printf("    roi%2d          :  x %d, y %d, w %d, h %d, qp %d\n", index, roi.x, roi.y, roi.width,
                        roi.height, roi.biasedQp + kMinRoiQpOffset);
        }
    }
}

void ShowEncoder(PageWriter& page, const EncChannel& channel, u32 position) {
    const VpuEncOpenParam& config = *channel.config;
    const EncCounts& counts = channel.counts;
    const auto& rates = channel.statistics.rates;
    page.Printf("Venc Dev%d-Ctx%d Info\n", position, channel.u8CtxId);
    page.Append("    Resolution   FPS    Gop Type State:Dev/Ctx Miu(W/T)    Size(Byte)   Cnt  Last_GOP_Size(byte)\n");
    page.Printf(" Inf:%4dx%4d  %2d.%02d %5d    %s       %2d/%2d      %2d/%2d      %d        %d   %lld\n",
                config.picWidth, config.picHeight, IN_HUNDREDTHS(FpsHundredths(config)), config.intraPeriod,
                channel.last.type != kPictureI ? "P" : "I", Raw(channel.state), Raw(channel.eStatus.Load()),
                channel.protectedArea.size != 0, channel.taskInProtectedArea, channel.last.bytes, counts.pictures,
                counts.lastGopBytes);
    page.Printf("    QP          :  %d  i_qp[%d:%d]  p_qp[%d:%d]\n", channel.last.qp, config.minQpI, config.maxQpI,
                config.minQpP, config.maxQpP);
    page.Printf("    EncCnt      :  Fire[%d]  Done[%d]  ISR[%d]  DoneISR[%d] HwErrISR[%d]  FireIn[%d]\n", counts.fired,
                counts.resultRequests, channel.interrupts.all, channel.interrupts.pictures, channel.interrupts.errors,
                counts.fireCalls);
    page.Printf("                   Firemid[%d] Fireout[%d] DoneIn[%d] Donemid[%d] Doneout[%d] Cancel[%d]\n",
                counts.fireChecked, counts.fireReturns, counts.doneCalls, counts.resultsRead, counts.pictures,
                counts.cancels);
    page.Printf("    Real kbps   :  %d  %d  %d  %d kbps (1/3/5/10 Sec)\n", rates[0].kbps, rates[1].kbps, rates[2].kbps,
                rates[3].kbps);
    ShowRates(page, "    Real FPS    :", channel.statistics, &RateWindow::fps, "  ");
    ShowRates(page, "    drop FPS    :", channel.statistics, &RateWindow::dropFps, " ");
    ShowEncoderTimes(page, channel.statistics);
    ShowRegions(page, channel.regions);

    if (const SharedParameters* fw = channel.state == EncState::Streaming ? channel.shared : nullptr) {
        page.Printf(
            "    fw info:    :  id[%d]  num_processed_mb[%d]  runStage[%d]  doneStage[%d]  state[%d]  status[%d]  \n"
            "    cmd[0x%x]  num[%d]  reason[0x%x]  sfs(drop:%d off:%d)  Report(Retry:%d Err:%d) StageFix[%d] "
            "Timeout[%d])\n",
            fw->id, fw->num_processed_mb, fw->runStage, fw->doneStage, fw->state, fw->status, fw->cmd, fw->num,
            fw->reason, fw->sfsDropCount, fw->sfsOffCount, fw->retry, fw->errors, fw->stageFix, fw->timeout);
    }
}

}  // namespace

void ShowDeviceSummary(PageWriter& page, const CodecDevice& device, u32 position) {
    const s32 allocations = ven_mem_allc_release_cnt.Load();
    if (device.side == Side::Decoder) {
        page.Printf("VDEC DevNum:%d mem_cnt:%d host_reset:%d  fw_reset:%d\n", position + 1, allocations,
                    device.RecoveriesAfter(Side::None), device.RecoveriesAfter(Side::Encoder));
        page.Append(
            "  Codec DevId CtxId   W    H  BS-Mode  Inplace|MaxV  Tile-Mode  Support-B  Scale-W  Scale-H  Crop-X  "
            "Crop-Y  Crop-W  Crop-H  Skip-Mode Cnt(Dec|Err|Warn)\n");
        ShowRule(page, kDecoderRule);
        device.ForEachChannel<DecChannel>([&](const DecChannel& channel) { ShowDecoderLine(page, channel, position); });
        return;
    }
    page.Printf("VENC DevNum:%d mem_cnt:%d reset:%d  fw_reset:%d\n", position + 1, allocations,
                device.RecoveriesAfter(Side::None), device.RecoveriesAfter(Side::Encoder));
    page.Append("  Codec DevId CtxId   W    H  MAX_W MAX_H RING      FrmCnt  RC   FPS   GOP  RC-Params\n");
    ShowRule(page, kEncoderRule);
    device.ForEachChannel<EncChannel>([&](const EncChannel& channel) { ShowEncoderLine(page, channel, position); });
}

void ShowChannel(PageWriter& page, const CodecChannel& channel, u32 position) {
    if (channel.pDevHandle->side == Side::Decoder) {
        ShowDecoder(page, static_cast<const DecChannel&>(channel), position);
    } else {
        ShowEncoder(page, static_cast<const EncChannel&>(channel), position);
    }
}

}  // namespace vemo::vcodec
