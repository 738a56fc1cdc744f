// From the exported records to those of the query table, and back. A value outside its enumeration becomes that
// enumeration's "unknown"; whether it is refused is the register layer's business.
#pragma once

#include "disp/hal/records.h"

namespace vemo::disp {

// Takes a plain u32 rather than the enumeration, so a number that names no timing can still be
// passed in and come out as the unknown one.
VemoDispTiming __DrvDispIfTransDevTimingTypeToHal(u32 timing);

// Both directions use the same record type here, so the compiler accepts an untranslated record,
// or one sent the wrong way. The ToHal or ToVemo ending is what tells a caller which way the
// values go.
VemoDispVgaParam _DrvDispIfTransDeviceVgaParamToHal(const VemoDispVgaParam& param);
VemoDispVgaParam _DrvDispIfTransDeviceVgaParamToVemo(const VemoDispVgaParam& param);
VemoDispPictureParam _DrvDispIfTransDeviceHdmiParamToHal(const VemoDispPictureParam& param);
VemoDispPictureParam _DrvDispIfTransDeviceHdmiParamToVemo(const VemoDispPictureParam& param);
VemoDispPictureParam _DrvDispIfTransDeviceLcdParamToHal(const VemoDispPictureParam& param);
VemoDispPictureParam _DrvDispIfTransDeviceLcdParamToVemo(const VemoDispPictureParam& param);
VemoDispGammaParam _DrvDispIfTransdeviceGammaParamToHal(const VemoDispGammaParam& param);
VemoDispColorTemp _DrvDispIfTransDeviceColorTempToHal(const VemoDispColorTemp& temperature);
VemoDispCvbsParam _DrvDispIfTransDeviceCvbsParamToHal(const VemoDispCvbsParam& param);
// Outward only, and a plain u32 on both sides, so nothing in the types shows whether a zone has
// been translated yet.
u32 _DrvDispIfTransDeviceTimeZoneToVemo(u32 zone);
VemoDispDisplayInfo _DrvDispIfTransDeviceDisplayInfoToVemo(const VemoDispDisplayInfo& info);
VemoDispDeviceConfig _DrvDispIfTransDeviceConfigToHal(const VemoDispDeviceConfig& config);
VemoDispDeviceConfig _DrvDispIfTransDeviceConfigToVemo(const VemoDispDeviceConfig& config);
VemoDispPqConfig _DrvDispIfTransPqCfgToHal(const VemoDispPqConfig& config);

// The result has the type that VideoLayerContain keeps as its attr.
VideoLayerAttr _DrvDispIfTransVidLayerAttrToHal(const VemoDispVideoLayerAttr& attr);
VemoDispCompressAttr _DrvDispIfTransVidLayerCompressToHal(const VemoDispCompressAttr& attr);

VideoFrame _DrvDispIfTransInputPortFrameDataToHal(const VemoDispVideoFrame& frame);
VemoDispInputPortAttr _DrvDispIfTransInputPortAttrToHal(const VemoDispInputPortAttr& attr);
VemoDispRect _DrvDispIfTransInputPortCropAttrToHal(const VemoDispRect& crop);
// Reduces the whole rotate record to the single Rotation that an input port keeps.
Rotation _DrvDispIfTransInputPortRotateToHal(const VemoDispRotateConfig& config);
RingBufferAttr _DrvDispIfTransInputPortRingBufAttrToHal(const VemoDispRingBuffAttr& attr);

// DmaContain holds the attributes and the buffer as separate members, and each has its own
// translation.
DmaAttr _DrvDispIfTransDmaAttrToHal(const VemoDispDmaAttr& attr);
VemoDispDmaBufferAttr _DrvDispIfTransDmaBufferAttrToHal(const VemoDispDmaBufferAttr& attr);

RegAccess _DrvDispIfTransRegAccessToHal(const VemoDispRegAccessConfig& config);
RegFlip _DrvDispIfTransRegFlipToHal(const VemoDispRegFlipConfig& config);
VemoDispRegWaitDoneConfig _DrvDispIfTransRegWaitDoneToHal(const VemoDispRegWaitDoneConfig& config);

}  // namespace vemo::disp
