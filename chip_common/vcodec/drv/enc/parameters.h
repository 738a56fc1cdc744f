// The handlers of an encoder channel's parameters. parameters.cpp checks each block and maps the ids to them.
#pragma once

#include "vcodec/drv/enc/channel.h"

extern "C" {
// Module parameters that tune the firmware's rate control.
extern u32 RC_BITRATE_TOLERANCE;
extern u32 RC_SCENE_RECOVER_PATCH;
extern u32 GRADIENT_MODEL_LEVEL;
extern u32 AVBR_MOTION_RESPONSE_LEVEL;
extern u32 AVBR_MD_DOWN_SPEED_RATIO;
extern u32 AVBR_STILL_BITRATE_COMPENSATE;
extern u32 AVBR_SAD_THD;
}

namespace vemo::vcodec {

// coding.cpp
s32 SetResolution(EncChannel& channel, VencResolutionParam& param);
s32 GetResolution(EncChannel& channel, VencResolutionParam& param);
s32 SetCrop(EncChannel& channel, VencCropParam& param);
s32 GetCrop(EncChannel& channel, VencCropParam& param);
s32 SetDeblocking(EncChannel& channel, VencDeblockingParam& param);
s32 GetDeblocking(EncChannel& channel, VencDeblockingParam& param);
s32 SetEntropy(EncChannel& channel, VencEntropyParam& param);
s32 GetEntropy(EncChannel& channel, VencEntropyParam& param);
s32 SetH264ChromaQp(EncChannel& channel, VencH264ChromaQpParam& param);
s32 SetH265ChromaQp(EncChannel& channel, VencH265ChromaQpParam& param);
s32 SetMultiSlice(EncChannel& channel, VencMultiSliceParam& param);
s32 GetMultiSlice(EncChannel& channel, VencMultiSliceParam& param);
s32 SetProfile(EncChannel& channel, CodecValueParam& param);
s32 GetProfile(EncChannel& channel, CodecValueParam& param);
s32 SetReencode(EncChannel& channel, VencReencodeParam& param);
s32 GetReencode(EncChannel& channel, VencReencodeParam& param);
s32 SetFlushHook(EncChannel& channel, VencFlushHookParam& param);
s32 SetInplace(EncChannel& channel, CodecFlagParam& param);
s32 GetInplace(EncChannel& channel, CodecFlagParam& param);
s32 SetIntraRefresh(EncChannel& channel, VencIntraRefreshParam& param);
s32 GetIntraRefresh(EncChannel& channel, VencIntraRefreshParam& param);
s32 SetSubFrameSync(EncChannel& channel, VencSubFrameSyncParam& param);

// reference.cpp
s32 SetReference(EncChannel& channel, VencReferenceParam& param);
s32 GetNextReference(EncChannel& channel, VencNextReferenceParam& param);

// regions.cpp
s32 SetRoi(EncChannel& channel, VencRoiParam& param);
s32 GetRoi(EncChannel& channel, VencRoiParam& param);
s32 SetCustomerMap(EncChannel& channel, VencCustomerMapParam& param);
s32 GetCustomerMap(EncChannel& channel, VencCustomerMapParam& param);

// rate_control.cpp
s32 SetRateControl(EncChannel& channel, VencRcParam& param);
s32 GetRateControl(EncChannel& channel, VencRcParam& param);
s32 SetTimeoutFps(EncChannel& channel, CodecValueParam& param);

// rate_tuning.cpp
s32 SetRcAdvanced(EncChannel& channel, VencRcAdvancedParam& param);
s32 GetRcAdvanced(EncChannel& channel, VencRcAdvancedParam& param);
s32 SetMotionInfo(EncChannel& channel, VencMotionInfoParam& param);

// headers.cpp
s32 SetH264Vui(EncChannel& channel, VencH264VuiParam& param);
s32 GetH264Vui(EncChannel& channel, VencH264VuiParam& param);
s32 SetH265Vui(EncChannel& channel, VencH265VuiParam& param);
s32 GetH265Vui(EncChannel& channel, VencH265VuiParam& param);
s32 SetH264Sei(EncChannel& channel, VencH264SeiParam& param);
s32 GetH264Sei(EncChannel& channel, VencH264SeiParam& param);
s32 SetH265Sei(EncChannel& channel, VencH265SeiParam& param);
s32 GetH265Sei(EncChannel& channel, VencH265SeiParam& param);
s32 SetH264UserData(EncChannel& channel, VencUserDataParam& param);
s32 SetH265UserData(EncChannel& channel, VencUserDataParam& param);

}  // namespace vemo::vcodec
