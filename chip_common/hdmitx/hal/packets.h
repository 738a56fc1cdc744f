// Data-island packets, which the hardware repeats every frame once they are enabled.
//
// An infoframe is either built by the driver from the parameters set here, each time it is sent, or user-defined: then
// sending only renews the checksum of what Vemo_HDMITx_PKT_Content_Define wrote.
#pragma once

#include <span>

#include "hdmitx/hal/audio.h"
#include "hdmitx/hal/avi.h"

namespace vemo::hdmitx {

constexpr size_t kSpdPayloadBytes = 25;
constexpr u8 kSpdDigitalSetTopBox = 1;

// The IEEE identifier of HDMI Licensing, low byte first.
constexpr u8 HDMITX_IEEEHdmiIdTbl[] = {0x03, 0x0C, 0x00};

struct VendorParameters {
    u32 format;  // HDMITX_VS_
    u32 structure3D;
    u32 hdmiVic;
};

void Vemo_HDMITx_SetAVIInfoParameter(const AviParameters& parameters);
void Vemo_HDMITx_SetVSInfoParameter(const VendorParameters& parameters);
void Vemo_HDMITx_SetAudioInfoParameter(const AudioFormat& format);
void Vemo_HDMITx_SetGCPParameter(bool avMute);

// The colour of the AVI parameters, and the one in the AVI infoframe's registers.
HdmitxColor AviColor();
HdmitxColor Vemo_HDMITx_GetAVIInfo_ColorFmt();

// Any mode but HDMITX_SEND_STOP sends.
void Vemo_HDMITx_SendPacket(HdmitxPacket type, HdmitxSendMode mode = HDMITX_SEND_EVERY_FRAME);

// Sends nothing. False for a type that there is no entry for.
bool Vemo_HDMITx_PKT_User_Define(HdmitxPacket type, bool userDefined, HdmitxSendMode mode, u8 flag);
void Vemo_HDMITx_PKT_User_Define_Clear();
bool Vemo_HDMITx_PKT_Content_Define(HdmitxPacket type, std::span<const u8> content);

}  // namespace vemo::hdmitx
