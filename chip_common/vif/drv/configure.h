// Setting up groups, devices, pipes and ports. The caller has checked the numbers. Each returns 0 or -1.
#pragma once

#include <vemo/vif.h>

namespace vemo::vif {

int DrvVif_GroupSetConfig_BT656(u32 group, const VifGroupAttr& attr);
int DrvVif_GroupSetConfig_BT1120(u32 group, const VifGroupAttr& attr);
int DrvVif_GroupSetConfig_Parallel(u32 group);
int DrvVif_GroupSetConfig_MIPI(u32 group, const VifGroupAttr& attr, const MemAllocatorCallbacks* allocator);
int DrvVif_GroupEnable(u32 group);
int DrvVif_GroupDisable(u32 group);

int DrvVif_DevSetConfig_BT656(u32 device, const VifDevAttr& attr);
int DrvVif_DevSetConfig_Parallel(u32 device, const VifDevAttr& attr);
int DrvVif_DevSetConfig_MIPI(u32 device, const VifDevAttr& attr);
int DrvVif_DevEnable(u32 device);
int DrvVif_DevDisable(u32 device);
void DrvVif_LineCnt1(u32 channel, u32 line);

/// The device that carries an HDR group's second exposure, and its plane. -2 for a group's last device.
int DrvVif_FindNextDevID(u32 device, u32* next, u8* plane = nullptr);

/// This one checks its numbers itself.
int DrvVif_PipeSetConfig(u32 device, u32 pipe, const VifPipeAttr& attr);
void DrvVif_SetDefaultPipeConfig();
void ReleasePipe(u32 pipe);

/// Switch a port of a routed pipe on or off, as `attr.enable` says.
int DrvVif_PortSetConfig_BT656(u32 pipe, u32 port, const VifPortAttr& attr);
int DrvVif_PortSetConfig_Parallel(u32 pipe, u32 port, const VifPortAttr& attr);
int DrvVif_PortSetConfig_MIPI(u32 pipe, u32 port, const VifPortAttr& attr);

/// The one of those three that fits the pipe's bus. A failure leaves the port off if it was. Checks its numbers.
int ConfigurePort(u32 pipe, u32 port, const VifPortAttr& attr);

/// Has nothing to set on this chip.
int DrvVif_SetMclk_Ext(u32 group, u32 setting);

void DrvVif_Dev2SNRPadCtxInit();

}  // namespace vemo::vif
