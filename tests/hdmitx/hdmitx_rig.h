// The upper layer's side of the HDMI transmitter, for tests. Whatever is left standing goes with the module's unload.
#pragma once

#include <vemo/hdmitx_api.h>

#include "sim/hdmi_sink.h"
#include "tests/hdmitx/edid_writer.h"
#include "tests/support/board.h"

namespace vemo::test {

// RGB in, stereo at 48 kHz, and the rest as the sink likes it.
inline VemoHdmitxAttrConfig HdmiAttributes(HdmitxTiming timing = VEMO_HDMITX_1920X1080P60) {
    return {
        .bVideoEn = 1,
        .enInColor = VEMO_HDMITX_COLOR_RGB444,
        .enOutColor = VEMO_HDMITX_COLOR_AUTO,
        .enColorDepth = VEMO_HDMITX_DEPTH_24_BITS,
        .enOutputMode = VEMO_HDMITX_MODE_AUTO,
        .enOutputTiming = timing,
        .bAudioEn = 1,
        .enAudioFreq = HDMITX_AUDIO_48K,
    };
}

inline void HdmiMust(bool succeeded, const char* what) {
    if (!succeeded) {
        sim::Fatal(std::string("HDMI: failed to ") + what + ":\n" + Board::The().Log());
    }
}

inline VemoHdmitxHandle CreateHdmi(u32 id = 0) {
    VemoHdmitxHandle hdmi = nullptr;
    HdmiMust(VemoHdmitxCreateInstance(&hdmi, id) == VEMO_HDMITX_OK, "create an instance");
    return hdmi;
}

inline void SetHdmiAttributes(VemoHdmitxHandle hdmi, const VemoHdmitxAttrConfig& attributes) {
    HdmiMust(VemoHdmitxSetAttrBegin(hdmi) == VEMO_HDMITX_OK && VemoHdmitxSetAttr(hdmi, &attributes) == VEMO_HDMITX_OK &&
                 VemoHdmitxSetAttrEnd(hdmi) == VEMO_HDMITX_OK,
             "set the attributes");
}

inline bool HdmiLinkIsUp() {
    return KApi_HDMITx_GetFsmStatus() == HDMITX_LINK_UP;
}

// Plugs a sink into a loaded board and brings the link up. board.chip.Get<sim::HdmiSink>() then tells what it receives.
inline VemoHdmitxHandle BringUpHdmi(Board& board, const VemoHdmitxAttrConfig& attributes = HdmiAttributes(),
                                    const edid::Bytes& sinkEdid = edid::Television()) {
    board.chip.Get<sim::HdmiSink>().Plug(sinkEdid);
    VemoHdmitxHandle hdmi = CreateHdmi();
    SetHdmiAttributes(hdmi, attributes);
    HdmiMust(board.RunUntil(HdmiLinkIsUp, 2s), "bring the link up");
    return hdmi;
}

}  // namespace vemo::test
