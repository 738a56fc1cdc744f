// The product layer: the one place where the VPU API meets the commands of a particular core.
#pragma once

#include "vcodec/hal/firmware.h"

namespace vemo::vcodec {

// For this product most operations are a firmware command and nothing more.
inline constexpr auto& ProductVpuGetVersion = VfwVpuGetVersion;
inline constexpr auto& ProductVpuInit = VfwVpuInit;
inline constexpr auto& ProductVpuReInit = VfwVpuReInit;
inline constexpr auto& ProductVpuIsInit = VfwVpuIsInit;
inline constexpr auto& ProductVpuIsBusy = VfwVpuIsBusy;
inline constexpr auto& ProductVpuWaitInterrupt = VfwVpuWaitInterrupt;
inline constexpr auto& ProductVpuReset = VfwVpuReset;
inline constexpr auto& ProductVpuSleepWake = VfwVpuSleepWake;
inline constexpr auto& ProductVpuClearInterrupt = VfwVpuClearInterrupt;
inline constexpr auto& ProductVpuScan = VfwVpuGetProductId;
inline constexpr auto& ProductVpuGetBandwidth = VfwVpuGetBwReport;
inline constexpr auto& ProductVpuGetDebugInfo = VfwVpuGetDebugInfo;

inline constexpr auto& ProductVpuDecBuildUpOpenParam = VfwVpuBuildUpDecParam;
inline constexpr auto& ProductVpuDecInitSeq = VfwVpuDecInitSeq;
inline constexpr auto& ProductVpuDecFiniSeq = VfwVpuDecFiniSeq;
inline constexpr auto& ProductVpuDecGetSeqInfo = VfwVpuDecGetSeqInfo;
inline constexpr auto& ProductVpuDecode = VfwVpuDecode;
inline constexpr auto& ProductVpuDecGetResult = VfwVpuDecGetResult;
inline constexpr auto& ProductVpuDecFlush = VfwVpuDecFlush;
inline constexpr auto& ProductVpuDecGetVlcInfo = VfwVpuDecGetVlcInfo;
inline constexpr auto& ProductVpuDecUpdateVlcInfo = VfwVpuDecUpdateVlcInfo;
inline constexpr auto& ProductClrDispFlag = VfwDecClrDispFlag;
inline constexpr auto& ProductSetDispFlag = VfwDecSetDispFlag;

inline constexpr auto& ProductVpuEncBuildUpOpenParam = VfwVpuBuildUpEncParam;
inline constexpr auto& ProductVpuEncInitSeq = VfwVpuEncInitSeq;
inline constexpr auto& ProductVpuEncGetSeqInfo = VfwVpuEncGetSeqInfo;
inline constexpr auto& ProductVpuEncFiniSeq = VfwVpuEncFiniSeq;
inline constexpr auto& ProductVpuEncode = VfwVpuEncode;
inline constexpr auto& ProductVpuEncGetResult = VfwVpuEncGetResult;
inline constexpr auto& ProductVpuEncUpdateBitstreamBuffer = VfwVpuEncUpdateBS;
inline constexpr auto& ProductVpuEncGiveCommand = VfwVpuEncGiveCommand;
inline constexpr auto& ProductVpuGetSrcBufFlag = VfwVpuGetSrcBufFlag;

constexpr u32 ProductVpuGetId(u32) {
    return ProductVpuScan();
}

RetCode ProductVpuGetProductInfo(u32 core, VpuCoreAttr& attributes);

// This core opens a sequence in two steps only.
constexpr RetCode ProductVpuEncSetup(const VpuCodecInstance&) {
    return RETCODE_NOT_SUPPORTED_FEATURE;
}

RetCode ProductCheckDecOpenParam(const VpuDecOpenParam* open);
// May switch settings off, as CheckEncCommonParamValid does.
RetCode ProductCheckEncOpenParam(VpuEncOpenParam* config);
RetCode ProductVpuDecCheckCapability(const VpuCodecInstance& instance);

// When the firmware does not answer, these two give the stored pointers.
BusAddr ProductVpuDecGetRdPtr(VpuCodecInstance& instance);
RetCode ProductVpuEncGetRdWrPtr(VpuCodecInstance& instance, BusAddr& read, BusAddr& write);

// The sizes that mean something else to a bitstream update.
constexpr s32 kStreamEnd = 0;
constexpr s32 kStreamResume = -1;  // takes the end mark away
constexpr s32 kStreamDrain = -2;   // decode what is there, without ending the stream

RetCode ProductVpuDecSetBitstreamFlag(VpuCodecInstance& instance, s32 size);

// Fills in the records that ask for it, numbering from `startIndex`, and derives the missing plane addresses of all.
RetCode ProductVpuAllocateFramebuffer(const VpuCodecInstance& instance, std::span<VpuFrameBuffer> frames,
                                      const FrameLayout& layout, u32 startIndex);
RetCode ProductVpuRegisterFramebuffer(VpuCodecInstance& instance);

u32 ProductCalculateFrameBufSize(const FrameLayout& layout);

enum class AuxBuffer : u32 { MotionVectors = 0, LumaTable = 1, ChromaTable = 2 };

u32 ProductCalculateAuxBufferSize(AuxBuffer kind, Standard standard, PictureSize size);

}  // namespace vemo::vcodec
