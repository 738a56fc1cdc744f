// Each component's start-up and shutdown steps: the one header through which the module calls up into them.
//
// They are weak, so that a program may link only the components it needs; the step of an absent one is skipped.
#pragma once

#include <vemo/types.h>

#define VEMO_STEP [[gnu::weak]]

extern "C" {

VEMO_STEP int ISRCB_EarlyInit();

VEMO_STEP int korva_csi_init();
VEMO_STEP void korva_csi_exit();

VEMO_STEP int DrvVif_Init();
VEMO_STEP void VifReleaseAtUnload();

VEMO_STEP int korva_sensorif_init_driver();
VEMO_STEP void korva_sensorif_exit_driver();

VEMO_STEP int drv_venc_init();
VEMO_STEP void drv_venc_exit();

VEMO_STEP int DRV_LDC_Init_KernelModule();
VEMO_STEP void DRV_LDC_DeInit_KernelModule();
VEMO_STEP void LdcReleaseAtUnload();

VEMO_STEP void _DrvSclVpeModuleInit();
VEMO_STEP void _DrvSclVpeModuleDeInit();

VEMO_STEP int Isp_Driver_Init();
VEMO_STEP void Isp_Driver_Exit();

VEMO_STEP int IspScl_Driver_Init();
VEMO_STEP void IspScl_Driver_Exit();

VEMO_STEP int IspMid_Driver_Init();
VEMO_STEP void IspMid_Driver_Exit();

VEMO_STEP int mload_init();
VEMO_STEP void mload_cleanup();

VEMO_STEP bool _DrvGeModuleInit();
VEMO_STEP void DrvGeModuleExit();

VEMO_STEP int DrvJPDModuleInit();
VEMO_STEP void DrvJPDModuleExit();

VEMO_STEP u32 _DrvHdmitxModuleInit();
VEMO_STEP void _DrvHdmitxModuleDeInit();

VEMO_STEP void _DrvPnlModuleInit();
VEMO_STEP void _DrvPnlModuleDeInit();

VEMO_STEP u32 _DrvDispModuleInit();
VEMO_STEP u32 _DrvDispModuleDeInit();

VEMO_STEP void _DrvMipiTxCsiModuleInit();
VEMO_STEP void MipiTxReleaseAtUnload();

VEMO_STEP void RgnSysfsInit();
VEMO_STEP void RgnSysfsDeInit();
VEMO_STEP void RgnReleaseAtUnload();

VEMO_STEP int DRV_DIVP_PROC_Init();
VEMO_STEP void DRV_DIVP_PROC_DeInit();
VEMO_STEP void DivpReleaseAtUnload();

// These three set themselves up on the upper layer's first call.
VEMO_STEP void AudioReleaseAtUnload();

VEMO_STEP void IpuReleaseAtUnload();

VEMO_STEP void CmdqReleaseAtUnload();

}  // extern "C"
