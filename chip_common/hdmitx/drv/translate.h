// The values of <vemo/hdmitx.h>: their counterparts in <vemo/hdmitx_api.h>, and their names in the log.
#pragma once

#include <vemo/hdmitx_api.h>

namespace vemo::hdmitx {

// An invalid timing gives an invalid one.
HdmitxDrvTiming DriverTiming(HdmitxTiming timing);
// Anything unknown, AUTO included, is RGB.
HdmitxColor DriverColor(VemoHdmitxColor color);
HdmitxDepth DriverDepth(VemoHdmitxDepth depth);

// From bits by HdmitxColor to VemoHdmitxColor bits.
u32 ExportedColorMask(u32 driverMask);

const char* TimingName(HdmitxTiming timing);
const char* ColorName(VemoHdmitxColor color);
const char* AudioFrequencyName(HdmitxAudioFreq frequency, const char* noSignal);

}  // namespace vemo::hdmitx
