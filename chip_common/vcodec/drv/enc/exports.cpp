// The two encoder engines. They differ only in the standard of the channels they create and in their log tag.
#include "vcodec/drv/enc/channel.h"

using namespace vemo::vcodec;

#define DEFINE_ENCODER_ENGINE(ENGINE, standard, row)                                                     \
    s32 ENGINE##_CreateDevice(u32, VencDevice** device) {                                                \
        return VEMO_VENC_Wrapper_CreateDevice(device);                                                   \
    }                                                                                                    \
    s32 ENGINE##_DestroyDevice(VencDevice* device) {                                                     \
        return VEMO_VENC_Wrapper_DestroyDevice(device);                                                  \
    }                                                                                                    \
    s32 ENGINE##_SetDevConfig(VencDevice* device, VencParamType command, void* block) {                  \
        return VEMO_VENC_Wrapper_SetDevConfig(device, command, block);                                   \
    }                                                                                                    \
    s32 ENGINE##_GetDevConfig(VencDevice* device, VencParamType query, void* block) {                    \
        return query == E_VEMO_VENC_DYNAMIC_SRAM ? GetDynamicSram(row, block)                            \
                                                 : VEMO_VENC_Wrapper_GetDevConfig(device, query, block); \
    }                                                                                                    \
    s32 ENGINE##_CreateInstance(VencDevice* device, VencInstance** channel) {                            \
        return VEMO_VENC_Wrapper_CreateInstance(device, channel, standard);                              \
    }                                                                                                    \
    s32 ENGINE##_DestroyInstance(VencInstance* channel) {                                                \
        return VEMO_VENC_Wrapper_DestoryInstance(channel);                                               \
    }                                                                                                    \
    s32 ENGINE##_SetParam(VencInstance* channel, VencParamType id, void* block) {                        \
        return VEMO_VENC_Wrapper_SetParam(channel, id, block);                                           \
    }                                                                                                    \
    s32 ENGINE##_GetParam(VencInstance* channel, VencParamType id, void* block) {                        \
        return VEMO_VENC_Wrapper_GetParam(channel, id, block);                                           \
    }                                                                                                    \
    s32 ENGINE##_EncodeOneFrame(VencInstance* channel, VencInputFrame* frame) {                          \
        return VEMO_VENC_Wrapper_EncodeOneFrame(channel, frame);                                         \
    }                                                                                                    \
    s32 ENGINE##_EncodeFrameDone(VencInstance* channel, VencOutputFrame* output) {                       \
        return VEMO_VENC_Wrapper_EncodeFrameDone(channel, output);                                       \
    }                                                                                                    \
    s32 ENGINE##_QueryBufSize(VencInstance* channel, VencInternalBuffers* buffers) {                     \
        return VEMO_VENC_Wrapper_QueryBufSize(channel, buffers);                                         \
    }                                                                                                    \
    s32 ENGINE##_IsrProc() {                                                                             \
        VEN_ERROR(row, #ENGINE "_IsrProc not support now!!!! Replace with " #ENGINE "_GetEngStatus");    \
        return VEMO_VENC_Wrapper_IsrProc();                                                              \
    }                                                                                                    \
    s32 ENGINE##_GetEngStatus(VencDevice* device, CodecIrqStatus* status) {                              \
        return VEMO_VENC_Wrapper_GetEngStatus(device, status);                                           \
    }                                                                                                    \
    s32 ENGINE##_EncodeAddOutBuff(VencDevice* device, const VencOutBuffer* buffer) {                     \
        return VEMO_VENC_Wrapper_EncodeAddOutBuff(device, buffer);                                       \
    }                                                                                                    \
    s32 ENGINE##_EncodeCancel(VencInstance* channel) {                                                   \
        return VEMO_VENC_Wrapper_EncodeCancel(channel);                                                  \
    }                                                                                                    \
    s32 ENGINE##_CheckInstanceStatus(VencInstance* channel, u32* status) {                               \
        return VEMO_VENC_Wrapper_CheckInstanceStatus(channel, status);                                   \
    }

DEFINE_ENCODER_ENGINE(VEMO_KFE, Standard::H264, LogRow::Kfe)
DEFINE_ENCODER_ENGINE(VEMO_KHE, Standard::H265, LogRow::Khe)
