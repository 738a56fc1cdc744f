#include "disp/drv/translate.h"

#include <algorithm>

#include "disp/debug.h"
#include "disp/hal/names.h"

namespace vemo::disp {
namespace {

// For enumerations that count alike on both sides and end with their "unknown".
template <typename Enum>
constexpr Enum KnownOr(Enum unknown, u32 value) {
    return static_cast<Enum>(std::min(value, static_cast<u32>(unknown)));
}

u32 __DrvDispIfTransCscMatrixToHal(u32 matrix) {
    return KnownOr(VEMO_DISP_CSC_NONE, matrix);
}

constexpr auto __DrvDispIfTransCscMatrixToVemo = __DrvDispIfTransCscMatrixToHal;

Compression __DrvDispIfTransCompressToHal(u32 compression) {
    return KnownOr(Compression::Unknown, compression);
}

TileMode __DrvDispIfTransTileModeToHal(u32 mode) {
    return mode <= VEMO_DISP_TILE_32X32 ? static_cast<TileMode>(mode) : TileMode::None;
}

PixelFormat __DrvDispIfTransPixelFormatToHal(u32 format) {
    switch (format) {
    case VEMO_DISP_PIXEL_YUV_SEMIPLANAR_422:
        return PixelFormat::SemiPlanar422;
    case VEMO_DISP_PIXEL_YUV_SEMIPLANAR_420:
        return PixelFormat::SemiPlanar420;
    case VEMO_DISP_PIXEL_YUV_KVR_420:
        return PixelFormat::Kvr420;
    default:
        return format <= VEMO_DISP_PIXEL_ARGB4444 ? static_cast<PixelFormat>(format) : PixelFormat::Unknown;
    }
}

// The DMA names RGB formats by their order in memory, the interface by their order in a word.
WriteBackFormat ToWriteBackFormat(u32 format) {
    switch (format) {
    case VEMO_DISP_PIXEL_YUV422_YUYV:
        return WriteBackFormat::Yuv422;
    case VEMO_DISP_PIXEL_YUV_SEMIPLANAR_422:
        return WriteBackFormat::YcSep422;
    case VEMO_DISP_PIXEL_YUV_SEMIPLANAR_420:
    case VEMO_DISP_PIXEL_YUV_KVR_420:
        return WriteBackFormat::Yuv420;
    case VEMO_DISP_PIXEL_ARGB8888:
        return WriteBackFormat::Bgra;
    case VEMO_DISP_PIXEL_ABGR8888:
        return WriteBackFormat::Rgba;
    case VEMO_DISP_PIXEL_BGRA8888:
        return WriteBackFormat::Argb;
    default:
        return WriteBackFormat::Unknown;
    }
}

template <typename Param>
Param WithMatrix(Param param, u32 (*translate)(u32)) {
    param.csc.matrix = translate(param.csc.matrix);
    return param;
}

// These four serve both directions and print under the name of their caller.

const VemoDispVgaParam& TraceVga(const VemoDispVgaParam& param, Caller caller = {}) {
    const VemoDispCsc& csc = param.csc;
    DISP_TRACE_AS(caller, kTraceInterface, "%s %d, Csc:%s, Luma:%d, Hue:%d, Con:%d, Sat%d, Gain:%d Sharp:%d\n",
                  CscMatrixName(csc.matrix), csc.luma, csc.hue, csc.contrast, csc.saturation, param.gain,
                  param.sharpness);
    return param;
}

const VemoDispPictureParam& TraceHdmi(const VemoDispPictureParam& param, Caller caller = {}) {
    const VemoDispCsc& csc = param.csc;
    DISP_TRACE_AS(caller, kTraceInterface, "%s %d, Csc:%s, Luma:%d, Hue:%d, Con:%d, Sat:%d, Sharp:%d\n",
                  CscMatrixName(csc.matrix), csc.luma, csc.hue, csc.contrast, csc.saturation, param.sharpness);
    return param;
}

const VemoDispPictureParam& TraceLcd(const VemoDispPictureParam& param, Caller caller = {}) {
    const VemoDispCsc& csc = param.csc;
    DISP_TRACE_AS(caller, kTraceInterface, "%s %d, Csc:%s, Luma:%d, Hue:%d, Con:%d, Sat%d, Sharp:%d\n",
                  CscMatrixName(csc.matrix), csc.luma, csc.hue, csc.contrast, csc.saturation, param.sharpness);
    return param;
}

const VemoDispDeviceConfig& TraceConfig(const VemoDispDeviceConfig& config, Caller caller = {}) {
    DISP_TRACE_AS(caller, kTraceInterface, "%s %d, Type:%x, Bootlogo:%d, ColorId:%d GopBlendId:%d\n", config.fields,
                  config.bootLogo, config.colorId, config.gopBlendId);
    return config;
}

}  // namespace

VemoDispTiming __DrvDispIfTransDevTimingTypeToHal(u32 timing) {
    return KnownOr(VEMO_DISP_TIMING_NONE, timing);
}

VemoDispVgaParam _DrvDispIfTransDeviceVgaParamToHal(const VemoDispVgaParam& param) {
    return WithMatrix(TraceVga(param), __DrvDispIfTransCscMatrixToHal);
}

VemoDispVgaParam _DrvDispIfTransDeviceVgaParamToVemo(const VemoDispVgaParam& param) {
    return WithMatrix(TraceVga(param), __DrvDispIfTransCscMatrixToVemo);
}

VemoDispPictureParam _DrvDispIfTransDeviceHdmiParamToHal(const VemoDispPictureParam& param) {
    return WithMatrix(TraceHdmi(param), __DrvDispIfTransCscMatrixToHal);
}

VemoDispPictureParam _DrvDispIfTransDeviceHdmiParamToVemo(const VemoDispPictureParam& param) {
    return WithMatrix(TraceHdmi(param), __DrvDispIfTransCscMatrixToVemo);
}

VemoDispPictureParam _DrvDispIfTransDeviceLcdParamToHal(const VemoDispPictureParam& param) {
    return WithMatrix(TraceLcd(param), __DrvDispIfTransCscMatrixToHal);
}

VemoDispPictureParam _DrvDispIfTransDeviceLcdParamToVemo(const VemoDispPictureParam& param) {
    return WithMatrix(TraceLcd(param), __DrvDispIfTransCscMatrixToVemo);
}

VemoDispGammaParam _DrvDispIfTransdeviceGammaParamToHal(const VemoDispGammaParam& param) {
    DISP_TRACE(kTraceInterface, "%s %d, En:%d, EntryNum:%d\n", param.enable, param.entryCount);
    return param;
}

VemoDispColorTemp _DrvDispIfTransDeviceColorTempToHal(const VemoDispColorTemp& temperature) {
    DISP_TRACE(kTraceInterface, "%s %d, Color(%d %d %d), Offset(%d %d %d)\n", temperature.redGain,
               temperature.greenGain, temperature.blueGain, temperature.redOffset, temperature.greenOffset,
               temperature.blueOffset);
    return temperature;
}

VemoDispCvbsParam _DrvDispIfTransDeviceCvbsParamToHal(const VemoDispCvbsParam& param) {
    DISP_TRACE(kTraceInterface, "%s %d, En:%d\n", param.enable);
    return param;
}

u32 _DrvDispIfTransDeviceTimeZoneToVemo(u32 zone) {
    return zone <= VEMO_DISP_ZONE_FRONT_PORCH ? zone : u32{VEMO_DISP_ZONE_NONE};
}

VemoDispDisplayInfo _DrvDispIfTransDeviceDisplayInfoToVemo(const VemoDispDisplayInfo& info) {
    DISP_TRACE(kTraceInterface, "%s %d: Htt:%d, Vtt:%d, Hst:%d Vst:%d, Interlace:%d, Yuv:%d\n", info.hTotal,
               info.vTotal, info.hStart, info.vStart, info.interlaced, info.yuvOutput);
    return info;
}

VemoDispDeviceConfig _DrvDispIfTransDeviceConfigToHal(const VemoDispDeviceConfig& config) {
    return TraceConfig(config);
}

VemoDispDeviceConfig _DrvDispIfTransDeviceConfigToVemo(const VemoDispDeviceConfig& config) {
    return TraceConfig(config);
}

VemoDispPqConfig _DrvDispIfTransPqCfgToHal(const VemoDispPqConfig& config) {
    DISP_TRACE(kTraceInterface, "%s %d, PqFlag=%x, Size=%d, pData=%p \n", config.flag, config.size, config.data);
    return config;
}

VideoLayerAttr _DrvDispIfTransVidLayerAttrToHal(const VemoDispVideoLayerAttr& attr) {
    const PixelFormat format = __DrvDispIfTransPixelFormatToHal(attr.pixelFormat);
    const VemoDispRect& window = attr.window;
    DISP_TRACE(kTraceInterface, "%s %d, Pixel:%s, Disp(%d %d %d %d) Size(%d %d)\n", NameOf(format), window.x, window.y,
               window.width, window.height, attr.width, attr.height);
    return {window, attr.width, attr.height, format};
}

VemoDispCompressAttr _DrvDispIfTransVidLayerCompressToHal(const VemoDispCompressAttr& attr) {
    DISP_TRACE(kTraceInterface, "%s %d, bEn:%d\n", attr.enable);
    return attr;
}

VideoFrame _DrvDispIfTransInputPortFrameDataToHal(const VemoDispVideoFrame& frame) {
    const VideoFrame result{
        .format = __DrvDispIfTransPixelFormatToHal(frame.pixelFormat),
        .compression = __DrvDispIfTransCompressToHal(frame.compression),
        .tileMode = __DrvDispIfTransTileModeToHal(frame.tileMode),
        .address = std::to_array(frame.address),
        .stride = std::to_array(frame.stride),
    };
    DISP_TRACE(kTraceInterface, "%s %d, Pixel:%s, Compress:%s, Title:%s, (%llx, %llx, %llx), (%d %d %d)\n",
               NameOf(result.format), NameOf(result.compression), NameOf(result.tileMode), frame.address[0],
               frame.address[1], frame.address[2], frame.stride[0], frame.stride[1], frame.stride[2]);
    return result;
}

VemoDispInputPortAttr _DrvDispIfTransInputPortAttrToHal(const VemoDispInputPortAttr& attr) {
    const VemoDispRect& window = attr.window;
    DISP_TRACE(kTraceInterface, "%s %d, Rect(%d %d %d %d) Src(%d %d)\n", window.x, window.y, window.width,
               window.height, attr.sourceWidth, attr.sourceHeight);
    return attr;
}

VemoDispRect _DrvDispIfTransInputPortCropAttrToHal(const VemoDispRect& crop) {
    DISP_TRACE(kTraceInterface, "%s %d, crop Rect(%d %d %d %d)\n", crop.x, crop.y, crop.width, crop.height);
    return crop;
}

Rotation _DrvDispIfTransInputPortRotateToHal(const VemoDispRotateConfig& config) {
    const Rotation rotation = KnownOr(Rotation::Unknown, config.rotation);
    DISP_TRACE(kTraceInterface, "%s %d, Rotate:%s\n", NameOf(rotation));
    return rotation;
}

RingBufferAttr _DrvDispIfTransInputPortRingBufAttrToHal(const VemoDispRingBuffAttr& attr) {
    const MemoryKind memory = KnownOr(MemoryKind::Unknown, attr.memory);
    DISP_TRACE(kTraceInterface, "%s %d, En:%d, BuffHeight:%d, StartLine:%d, Access:%s\n", attr.enable, attr.height,
               attr.startLine, NameOf(memory));
    return {attr.enable, attr.height, attr.startLine, memory};
}

DmaAttr _DrvDispIfTransDmaAttrToHal(const VemoDispDmaAttr& attr) {
    const DmaAttr result{
        .capturePoint = KnownOr(CapturePoint::Unknown, attr.capturePoint),
        .inputFormat = ToWriteBackFormat(attr.inputFormat),
        .inputCompression = __DrvDispIfTransCompressToHal(attr.inputCompression),
        .inputWidth = attr.inputWidth,
        .inputHeight = attr.inputHeight,
        .memory = KnownOr(MemoryKind::Unknown, attr.memory),
        .mode = KnownOr(DmaMode::Unknown, attr.mode),
        .outputFormat = ToWriteBackFormat(attr.outputFormat),
        .outputCompression = __DrvDispIfTransCompressToHal(attr.outputCompression),
        .outputWidth = attr.outputWidth,
        .outputHeight = attr.outputHeight,
    };
    DISP_TRACE(kTraceInterface, "%s %d, IN: Type:%s, PixFmt%s, Compress%s, Size(%d %d)\n", NameOf(result.capturePoint),
               NameOf(result.inputFormat), NameOf(result.inputCompression), attr.inputWidth, attr.inputHeight);
    DISP_TRACE(kTraceInterface, "%s %d, OUT:Access:%s, Mode:%s, PixFmt:%s, Compress:%s, Width:%d, Heigh:%d\n",
               NameOf(result.memory), NameOf(result.mode), NameOf(result.outputFormat),
               NameOf(result.outputCompression), attr.outputWidth, attr.outputHeight);
    return result;
}

VemoDispDmaBufferAttr _DrvDispIfTransDmaBufferAttrToHal(const VemoDispDmaBufferAttr& attr) {
    DISP_TRACE(kTraceInterface,
               "%s %d, PhyAddr(%llx %llx %llx), Stride(%d %d %d), RingBufHeight:%d, RingStartLine:%d FrameIdx:%d\n",
               attr.address[0], attr.address[1], attr.address[2], attr.stride[0], attr.stride[1], attr.stride[2],
               attr.ringHeight, attr.ringStartLine, attr.frameIndex);
    return attr;
}

RegAccess _DrvDispIfTransRegAccessToHal(const VemoDispRegAccessConfig& config) {
    const AccessMode mode = KnownOr(AccessMode::Unknown, config.mode);
    DISP_TRACE(kTraceInterface, "%s %d, Access:%s, CmdqIntf:%p \n", NameOf(mode), config.cmdq);
    return {config.cmdq, mode};
}

RegFlip _DrvDispIfTransRegFlipToHal(const VemoDispRegFlipConfig& config) {
    DISP_TRACE(kTraceInterface, "%s %d, Enable:%d, CmdqIntf:%p \n", config.enable, config.cmdq);
    return {config.cmdq, config.enable};
}

VemoDispRegWaitDoneConfig _DrvDispIfTransRegWaitDoneToHal(const VemoDispRegWaitDoneConfig& config) {
    DISP_TRACE(kTraceInterface, "%s %d, WaitType:%x, CmdqIntf:%p \n", config.waitType, config.cmdq);
    return config;
}

}  // namespace vemo::disp
