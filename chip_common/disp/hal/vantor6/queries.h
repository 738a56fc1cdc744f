// The functions in the rows of the query table. A GetInfo checks and stores; the Set beside it programs the hardware.
#pragma once

#include "disp/hal/query.h"

namespace vemo::disp {

// device_queries.cpp
QueryResult GetInfoDeviceInit(const Ctx& ctx);
void SetDeviceInit(const Ctx& ctx);
QueryResult GetInfoDeviceDeInit(const Ctx& ctx);
QueryResult GetInfoDeviceEnable(const Ctx& ctx, u8 enable);
void SetDeviceEnable(const Ctx& ctx);
QueryResult GetInfoDeviceAttach(const Ctx& source, const Ctx* destination);
QueryResult GetInfoBackgroundColor(const Ctx& ctx, u32 color);
void SetBackgroundColor(const Ctx& ctx);
QueryResult GetInfoInterface(const Ctx& ctx, u32 interfaces);
void SetInterface(const Ctx& ctx);
QueryResult GetInfoTimeZone(const Ctx& ctx, u32& zone);
QueryResult GetInfoDisplayInfo(const Ctx& ctx, VemoDispDisplayInfo& info);
// Enters a context that has been set up in the hardware record.
QueryResult AdoptCmdqContext(const Ctx& ctx, u32 contextId);

// timing_queries.cpp
QueryResult GetInfoOutputTiming(const Ctx& ctx, const OutputTiming& timing);
void SetOutputTiming(const Ctx& ctx);

// picture_queries.cpp
QueryResult GetInfoVgaParam(const Ctx& ctx, const VemoDispVgaParam& param);
void SetVgaParam(const Ctx& ctx, const VemoDispVgaParam& param);
QueryResult GetInfoHdmiParam(const Ctx& ctx, const VemoDispPictureParam& param);
QueryResult GetInfoLcdParam(const Ctx& ctx, const VemoDispPictureParam& param);
void SetPictureParam(const Ctx& ctx, const VemoDispPictureParam& param);
QueryResult ReadVgaParam(const Ctx& ctx, VemoDispVgaParam& param);
QueryResult ReadHdmiParam(const Ctx& ctx, VemoDispPictureParam& param);
QueryResult ReadLcdParam(const Ctx& ctx, VemoDispPictureParam& param);
QueryResult GetInfoColorTemp(const Ctx& ctx, const VemoDispColorTemp& temperature);
void SetColorTemp(const Ctx& ctx);
QueryResult GetInfoGamma(const Ctx& ctx, const VemoDispGammaParam& param);
void SetGamma(const Ctx& ctx);
QueryResult GetInfoPqSet(const Ctx& ctx, const VemoDispPqConfig& config);
void SetPq(const Ctx& ctx, const VemoDispPqConfig& config);

// dac_trim.cpp
QueryResult GetInfoDriveTuning(const Ctx& ctx, const DriveTuning& tuning);
void SetDriveTuning(const Ctx& ctx, const DriveTuning& tuning);
QueryResult ReadDriveTuning(const Ctx& ctx, DriveTuning& tuning);
// Keeps the trim that the DAC came with, unless it is known already.
void CaptureDefaultDacTrim();
// Sets the DAC to the trim of the last tuning, moved by so many steps.
void OffsetDacTrim(s32 steps);

// config_queries.cpp
QueryResult GetInfoConfigSet(const Ctx& ctx, const VemoDispDeviceConfig& config);
QueryResult ReadConfig(const Ctx& ctx, VemoDispDeviceConfig& config);
QueryResult GetInfoClockSet(const Ctx& ctx, const ClockConfig& clocks);
void SetClocks(const Ctx& ctx, const ClockConfig& clocks);
QueryResult ReadClocks(const Ctx& ctx, ClockConfig& clocks);
QueryResult GetInfoClockInit(const Ctx& ctx, u8 enable);
void SetClockInit(const Ctx& ctx, u8 enable);
QueryResult ReadHwCount(const Ctx& ctx, HwCount& record);

// flip_queries.cpp
QueryResult GetInfoRegAccess(const Ctx& ctx, const RegAccess& access);
void SetRegAccess(const Ctx& ctx, const RegAccess& access);
QueryResult GetInfoRegFlip(const Ctx& ctx, const RegFlip& flip);
void SetRegFlip(const Ctx& ctx, const RegFlip& flip);
QueryResult GetInfoRegWaitDone(const Ctx& ctx, const VemoDispRegWaitDoneConfig& wait);
void SetRegWaitDone(const Ctx& ctx);
QueryResult GetInfoCmdqHandOver(const Ctx& ctx, const CmdqHandOver& handOver);
void SetCmdqHandOver(const Ctx& ctx, const CmdqHandOver& handOver);
QueryResult ReadCounters(const Ctx& ctx, DebugText& text);

// layer_queries.cpp
QueryResult GetInfoLayerInit(const Ctx& ctx);
QueryResult GetInfoLayerBind(const Ctx& layer, const Ctx* device);
void SetLayerBind(const Ctx& layer, const Ctx* device);
QueryResult GetInfoLayerUnBind(const Ctx& layer, const Ctx* device);
QueryResult HalDispMopIfGetInfoStretchWinSize(const Ctx& ctx, const VideoLayerAttr& attr);
void SetLayerAttr(const Ctx& ctx);

// port_queries.cpp
QueryResult HalDispMopIfGetInfoInputPortInit(const Ctx& ctx);
void HalDispMopIfSetInputPortInit(const Ctx& ctx);
QueryResult HalDispMopIfGetInfoInputPortEnable(const Ctx& ctx, u8 enable);
void HalDispMopIfSetInputPortEnable(const Ctx& ctx);
QueryResult HalDispMopIfGetInfoInputPortAttr(const Ctx& ctx, const VemoDispInputPortAttr& attr);
void HalDispMopIfSetInputPortAttr(const Ctx& ctx);
QueryResult HalDispMopIfGetInfoInputPortFlip(const Ctx& ctx, const VideoFrame& frame);
void HalDispMopIfSetInputPortFlip(const Ctx& ctx);
QueryResult HalDispMopIfGetInfoInputPortRotate(const Ctx& ctx, Rotation rotation);
void HalDispMopIfSetInputPortRotate(const Ctx& ctx);
QueryResult HalDispMopIfGetInfoInputPortCrop(const Ctx& ctx, const VemoDispRect& crop);
void HalDispMopIfSetInputPortCrop(const Ctx& ctx);
QueryResult HalDispMopIfGetInfoInputPortRingBuffAttr(const Ctx& ctx, const RingBufferAttr& ring);
void HalDispMopIfSetInputPortRingBuffAttr(const Ctx& ctx);
QueryResult HalDispMopIfGetInfoImiStartAddr(const Ctx& ctx);
void HalDispMopIfSetImiStartAddr(const Ctx& ctx, u32 address);
// Frees the rotation engines and forgets their buffers.
void HalDispMopIfInputPortDeinit();

// dma_queries.cpp
QueryResult GetInfoDmaInit(const Ctx& ctx);
void HalDispDmaIfDeInit();
QueryResult GetInfoDmaBind(const Ctx& ctx, const VemoDispDmaBindConfig& devices);
void HalDispDmaIfBind(const Ctx& ctx, const VemoDispDmaBindConfig& devices);
QueryResult GetInfoDmaUnBind(const Ctx& ctx, const VemoDispDmaBindConfig& devices);
void HalDispDmaIfUnBind(const Ctx& ctx);
QueryResult GetInfoDmaAttr(const Ctx& ctx, const DmaAttr& attr);
void HalDispDmaIfSetAttr(const Ctx& ctx);
QueryResult GetInfoDmaBufferAttr(const Ctx& ctx, const VemoDispDmaBufferAttr& buffer);
void HalDispDmaIfSetBufferAttr(const Ctx& ctx);

}  // namespace vemo::disp
