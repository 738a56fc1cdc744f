// The query that answers questions about the sink.
#include "hdmitx/debug.h"
#include "hdmitx/drv/query.h"
#include "hdmitx/drv/translate.h"

namespace vemo::hdmitx {
namespace {

constexpr u32 kEdidWaitMs = 200;
constexpr const char* kQuestionNames[] = {"EDID_DATA", "HDMI_SUPPORT", "COLOR_FORMAT", "HPD_STATUS"};

bool __HalHdmitxIfCheckEdidRdy() {
    return PollFor(kEdidWaitMs, [] { return KApi_HDMITx_EdidChecking() != 0; });
}

// Asks, and if there is no EDID yet, waits for one and asks again.
template <typename Ask>
QueryResult AskWithRetry(Ask ask, const char* failure, Caller caller = {}) {
    if (ask()) {
        return QueryResult::Accepted;
    }
    if (!__HalHdmitxIfCheckEdidRdy()) {
        VEMO_ERROR_AS(caller, "%s %d, Check Edid Data Fail\n");
        return QueryResult::Refused;
    }
    if (!ask()) {
        VEMO_ERROR_AS(caller, "%s %d, %s\n", failure);
        return QueryResult::Refused;
    }
    return QueryResult::Accepted;
}

QueryResult AskColorFormats(VemoHdmitxColorFormats& formats) {
    u32 mask = 0;
    const auto ask = [&] { return KApi_HDMITx_GetColorFormatFromEDID(DriverTiming(formats.enTiming), &mask); };
    const QueryResult result = AskWithRetry(ask, "Get Color FmtFail");
    formats.u32ColorFmtMask = ExportedColorMask(mask);
    return result;
}

}  // namespace

QueryResult AnswerSinkQuestion(HdmitxCtxEntry&, VemoHdmitxSinkInfoConfig& info) {
    HDMITX_TRACE(HDMITX_DEBUG_QUERIES, "enType: %s\n", NameOf(info.enType, kQuestionNames));
    switch (info.enType) {
    case VEMO_HDMITX_SINK_EDID_DATA:
        return AskWithRetry([&] { return KApi_HDMITx_GetEDIDData(info.stEdid.au8EdidData, info.stEdid.u8BlockId); },
                            "Get Edid Data Fail");
    case VEMO_HDMITX_SINK_HDMI_SUPPORT:
        return AskWithRetry([&] { return KApi_HDMITx_EDID_HDMISupport(&info.bHdmiSupport); },
                            "Get HDMI Supported Fail");
    case VEMO_HDMITX_SINK_COLOR_FORMAT:
        return AskColorFormats(info.stColor);
    case VEMO_HDMITX_SINK_HPD_STATUS:
        info.bHpdStatus = KApi_HDMITx_GetRxStatus() != 0;
        return QueryResult::Accepted;
    default:
        VEMO_ERROR("Unkonw Type %d\n", info.enType);
        return QueryResult::ConfigError;
    }
}

}  // namespace vemo::hdmitx
