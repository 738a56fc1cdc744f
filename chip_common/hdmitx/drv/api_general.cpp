// KApi_HDMITx_GeneralCtrl: other exported functions by number, each with a record for its arguments and result.
#include <vemo/hdmitx_api.h>

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "hdmitx/drv/instance.h"

namespace {

u32 ColorAndRange(HdmitxCtrlColorAndRange& record) {
    record.result = KApi_HDMITx_ColorandRange_Transform(record.in, record.out, record.inRange, record.outRange);
    return record.result;
}

u32 SpreadSpectrum(HdmitxCtrlSsc& record) {
    record.result = KApi_HDMITx_SSC_Enable(record.on);
    return 1;
}

u32 Colorimetry(HdmitxCtrlColorimetry& record) {
    record.result = KApi_HDMITx_SetAVIInfoColorimetry(record.colorimetry);
    return record.result;
}

u32 ReceiverStatus(HdmitxCtrlRxStatus& record) {
    record.status = KApi_HDMITx_GetFullRxStatus();
    return 1;
}

u32 CheckLegal(HdmitxCtrlCheckLegal& record) {
    record.result = KApi_HDMITx_CheckLegalTiming(record.mode, record.timing, record.in, record.out, record.depth);
    return record.result;
}

u32 PanelSize(HdmitxPanelSize& record) {
    record.result = KApi_HDMITx_GetPanelSize_FromEDID(&record);
    return record.result;
}

template <u32 (*read)(HdmitxReading*)>
u32 Reading(HdmitxReading& record) {
    record.result = read(&record);
    return record.result;
}

u32 Quantization(HdmitxCtrlQuantization& record) {
    record.result = KApi_HDMITx_CheckEDIDQuantizationRange(record.timing, record.color);
    return 1;
}

// Works on a copy, for the caller's record need not be aligned.
template <typename Record>
u32 Run(u32 (*command)(Record&), void* bytes, size_t size) {
    if (bytes == nullptr || size != sizeof(Record)) {
        return 0;
    }
    Record record;
    std::memcpy(&record, bytes, size);
    const u32 result = command(record);
    std::memcpy(bytes, &record, size);
    return result;
}

}  // namespace

u32 KApi_HDMITx_GeneralCtrl(u32 command, void* record, u32 size) {
    if (vemo::hdmitx::ApiInstance(__func__) == nullptr) {
        return 0;
    }
    switch (command) {
    case HDMITX_CTRL_COLOR_AND_RANGE:
        return Run(ColorAndRange, record, size);
    case HDMITX_CTRL_SSC:
        return Run(SpreadSpectrum, record, std::min<size_t>(size, sizeof(HdmitxCtrlSsc)));
    case HDMITX_CTRL_COLORIMETRY:
        return Run(Colorimetry, record, size);
    case HDMITX_CTRL_RX_STATUS:
        return Run(ReceiverStatus, record, size);
    case HDMITX_CTRL_CHECK_LEGAL:
        return Run(CheckLegal, record, size);
    case HDMITX_CTRL_PANEL_SIZE:
        return Run(PanelSize, record, size);
    case HDMITX_CTRL_TMDS_STATUS:
        return Run(Reading<KApi_HDMITx_GetTMDSStatus>, record, size);
    case HDMITX_CTRL_AVI_COLOR:
        return Run(Reading<Kpi_HDMITx_GetAVIInfo_ColorFmt>, record, size);
    case HDMITX_CTRL_GC_DEPTH:
        return Run(Reading<KApi_HDMITx_GetGC_ColorDepth>, record, size);
    case HDMITX_CTRL_QUANTIZATION_RANGE:
        return Run(Quantization, record, size);
    default:
        CamOsPrintf("KApi_HDMITx_GeneralCtrl with unknow command\r\n");
        return 0;
    }
}
