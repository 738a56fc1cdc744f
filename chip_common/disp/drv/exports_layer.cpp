// The exported functions for video layers and their input ports.
#include "disp/debug.h"
#include "disp/drv/exports.h"

using namespace vemo;
using namespace vemo::disp;

namespace {

template <typename... Record>
bool QueryLayer(const Ctx* layer, QueryId id, Record&&... record) {
    return QueryObject(layer, ObjectType::VideoLayer, id, record...);
}

template <typename... Record>
bool QueryPort(const Ctx* port, QueryId id, Record&&... record) {
    return QueryObject(port, ObjectType::InputPort, id, record...);
}

// For the calls whose only pointer is the handle.

template <typename... Value>
s32 CallLayer(Caller caller, const Ctx* layer, QueryId id, const char* failure, Value... value) {
    if (layer == nullptr) {
        return Fail("pVidLayerCtx is Null", caller);
    }
    return Report(QueryLayer(layer, id, value...), failure, caller);
}

template <typename... Value>
s32 CallPort(Caller caller, const Ctx* port, QueryId id, const char* failure, Value... value) {
    if (port == nullptr) {
        return Fail("pInputPortCtx is Null", caller);
    }
    return Report(QueryPort(port, id, value...), failure, caller);
}

}  // namespace

s32 VEMO_DISP_VideoLayerCreateInstance(const void* allocator, u32 layerId, VemoDispHandle* layer) {
    if (allocator == nullptr) {
        return Fail("pstAlloc is Null");
    }
    if (layer == nullptr) {
        return Fail("pVidLayerCtx is Null");
    }
    return ReportCreation(DrvDispIfVideoLayerCreateInstance(layerId), *layer);
}

s32 VEMO_DISP_VideoLayerDestoryInstance(VemoDispHandle layer) {
    if (layer == nullptr) {
        return Fail("pVidLayerCtx is Null");
    }
    return Report(DrvDispIfDestroyInstance(layer, ObjectType::VideoLayer), "DestoryInstance Fail");
}

s32 VEMO_DISP_VideoLayerEnable(VemoDispHandle layer, u8 enable) {
    return CallLayer(Caller(), layer, QueryId::LayerEnable, "VideoLayerEnable Fail", u8{enable != 0});
}

s32 VEMO_DISP_VideoLayerBind(VemoDispHandle layer, VemoDispHandle device) {
    if (layer == nullptr || device == nullptr) {
        return Fail("pVidLayerCtx or PDevCtx is Null");
    }
    return Report(_DrvDispIfExecuteQuery(layer, Query(QueryId::LayerBind, device)), "VideoLyaer Bind Fail");
}

s32 VEMO_DISP_VideoLayerUnBind(VemoDispHandle layer, VemoDispHandle device) {
    if (layer == nullptr || device == nullptr) {
        return Fail("pVidLayerCtx or PDevCtx is Null");
    }
    return Report(_DrvDispIfExecuteQuery(layer, Query(QueryId::LayerUnBind, device)), "VideoLyaer UnBind Fail");
}

s32 VEMO_DISP_VideoLayerSetAttr(VemoDispHandle layer, const VemoDispVideoLayerAttr* attr) {
    if (layer == nullptr || attr == nullptr) {
        return Fail("pVidLayerCtx or pstAttr is Null");
    }
    return Report(QueryLayer(layer, QueryId::LayerAttr, _DrvDispIfTransVidLayerAttrToHal(*attr)),
                  "VideoLyaer SetAttr Fail");
}

s32 VEMO_DISP_VideoLayerBufferFire(VemoDispHandle layer) {
    return CallLayer(Caller(), layer, QueryId::LayerBufferFire, "VideoLyaer BufferFire Fail");
}

s32 VEMO_DISP_VideoLayerCheckBufferFired(VemoDispHandle layer) {
    return CallLayer(Caller(), layer, QueryId::LayerCheckFire, "VideoLyaer Check BufferFire Fail");
}

s32 VEMO_DISP_VideoLayerSetCompress(VemoDispHandle layer, const VemoDispCompressAttr* attr) {
    if (layer == nullptr || attr == nullptr) {
        return Fail("pVidLayerCtx or pstCompressAttr is Null");
    }
    return Report(QueryLayer(layer, QueryId::LayerCompress, _DrvDispIfTransVidLayerCompressToHal(*attr)),
                  "VideoLyaer SetComporess Fail");
}

s32 VEMO_DISP_VideoLayerSetPriority(VemoDispHandle layer, u32 priority) {
    return CallLayer(Caller(), layer, QueryId::LayerPriority, "VideoLyaer SetPriority Fail", priority);
}

s32 VEMO_DISP_VideoLayerGetHwCount(u32* count) {
    return ReportHwCount(ObjectType::VideoLayer, 0, count);
}

s32 VEMO_DISP_InputPortCreateInstance(const void* allocator, VemoDispHandle layer, u32 portId, VemoDispHandle* port) {
    if (allocator == nullptr || layer == nullptr) {
        return Fail("pstAlloc or pVidLayerCtx is Null");
    }
    if (port == nullptr) {
        return Fail("pInputPortCtx is Null");
    }
    return ReportCreation(DrvDispIfInputPortCreateInstance(*layer, portId), *port);
}

s32 VEMO_DISP_InputPortDestroyInstance(VemoDispHandle port) {
    if (port == nullptr) {
        return Fail("pInputPortCtx is Null");
    }
    return Report(DrvDispIfDestroyInstance(port, ObjectType::InputPort), "DestoryInstance Fail");
}

s32 VEMO_DISP_InputPortFlip(VemoDispHandle port, const VemoDispVideoFrame* frame) {
    if (port == nullptr || frame == nullptr) {
        return Fail("pInputPortCtx or pstVideoFrameBuffer is Null");
    }
    if (!QueryPort(port, QueryId::PortFlip, _DrvDispIfTransInputPortFrameDataToHal(*frame))) {
        DISP_TRACE(kTraceInterface, "%s %d, InputPort Flip Fail\n");
        return 0;
    }
    return 1;
}

s32 VEMO_DISP_InputPortEnable(VemoDispHandle port, u8 enable) {
    return CallPort(Caller(), port, QueryId::PortEnable, "InputPort Enable Fail", u8{enable != 0});
}

s32 VEMO_DISP_InputPortSetAttr(VemoDispHandle port, const VemoDispInputPortAttr* attr) {
    if (port == nullptr || attr == nullptr) {
        return Fail("pInputPortCtx or pstAttr is Null");
    }
    return Report(QueryPort(port, QueryId::PortAttr, _DrvDispIfTransInputPortAttrToHal(*attr)),
                  "InputPort SetAttr Fail");
}

s32 VEMO_DISP_InputPortShow(VemoDispHandle port) {
    return CallPort(Caller(), port, QueryId::PortShow, "InputPort Show Fail");
}

s32 VEMO_DISP_InputPortHide(VemoDispHandle port) {
    return CallPort(Caller(), port, QueryId::PortHide, "InputPort Hide Fail");
}

s32 VEMO_DISP_InputPortAttrBegin(VemoDispHandle port) {
    return CallPort(Caller(), port, QueryId::PortBegin, "InputPort AttrBegin Fail");
}

s32 VEMO_DISP_InputPortAttrEnd(VemoDispHandle port) {
    return CallPort(Caller(), port, QueryId::PortEnd, "InputPort AttrEnd Fail");
}

s32 VEMO_DISP_InputPortRotate(VemoDispHandle port, const VemoDispRotateConfig* config) {
    if (port == nullptr || config == nullptr) {
        return Fail("pInputPortCtx or pstRotateCfg is Null");
    }
    return Report(QueryPort(port, QueryId::PortRotate, _DrvDispIfTransInputPortRotateToHal(*config)),
                  "InputPort Rotate Fail");
}

s32 VEMO_DISP_InputPortSetCropAttr(VemoDispHandle port, const VemoDispRect* crop) {
    if (port == nullptr || crop == nullptr) {
        return Fail("pInputPortCtx or pstWinRect is Null");
    }
    return Report(QueryPort(port, QueryId::PortCrop, _DrvDispIfTransInputPortCropAttrToHal(*crop)),
                  "InputPort SetCropAttr Fail");
}

s32 VEMO_DISP_InputPortSetRingBuffAttr(VemoDispHandle port, const VemoDispRingBuffAttr* attr) {
    if (port == nullptr || attr == nullptr) {
        return Fail("pInputPortCtx or pstAttr is Null");
    }
    return Report(QueryPort(port, QueryId::PortRingBuffer, _DrvDispIfTransInputPortRingBufAttrToHal(*attr)),
                  "InputPort RingBuffAttr Fail");
}

s32 VEMO_DISP_InputPortGetHwCount(u32 layerId, u32* count) {
    return ReportHwCount(ObjectType::InputPort, layerId, count);
}

s32 VEMO_DISP_InputPortSetImiAddr(VemoDispHandle port, u32 address) {
    return CallPort(Caller(), port, QueryId::PortImiAddress, "InputPort SetImiAddr Fail", address);
}
