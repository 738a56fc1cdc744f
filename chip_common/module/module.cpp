#include "module/module.h"

#include "base/log.h"
#include "module/steps.h"

namespace {

template <typename Result>
void Run(Result (*step)()) {
    if (step != nullptr) {
        step();
    }
}

// What has no shutdown step, or was left set up by the upper layer, would point into the unloaded module.
void ReleaseWhatIsLeft() {
    Run(VifReleaseAtUnload);
    Run(LdcReleaseAtUnload);
    Run(DivpReleaseAtUnload);
    Run(MipiTxReleaseAtUnload);
    Run(RgnReleaseAtUnload);
    Run(AudioReleaseAtUnload);
    Run(IpuReleaseAtUnload);
    Run(CmdqReleaseAtUnload);
}

}  // namespace

extern "C" {
constinit const char* vemo_module_version = "vemo 1.0.0";
}

int camdriver_init() {
    // The registry comes first: an interrupt requested by one step may fire while the next one runs.
    Run(ISRCB_EarlyInit);
    Run(korva_csi_init);
    Run(DrvVif_Init);
    Run(korva_sensorif_init_driver);
    Run(drv_venc_init);
    Run(DRV_LDC_Init_KernelModule);
    Run(_DrvSclVpeModuleInit);
    Run(Isp_Driver_Init);
    Run(IspScl_Driver_Init);
    Run(IspMid_Driver_Init);
    Run(mload_init);
    Run(_DrvGeModuleInit);
    Run(DrvJPDModuleInit);
    Run(_DrvHdmitxModuleInit);
    Run(_DrvPnlModuleInit);
    Run(_DrvDispModuleInit);
    Run(_DrvMipiTxCsiModuleInit);
    Run(RgnSysfsInit);
    Run(DRV_DIVP_PROC_Init);
    return 0;
}

void camdriver_exit() {
    Run(mload_cleanup);
    Run(IspMid_Driver_Exit);
    Run(IspScl_Driver_Exit);
    Run(Isp_Driver_Exit);
    Run(korva_sensorif_exit_driver);
    Run(_DrvHdmitxModuleDeInit);
    Run(_DrvPnlModuleDeInit);
    Run(_DrvDispModuleDeInit);
    Run(_DrvSclVpeModuleDeInit);
    Run(DRV_LDC_DeInit_KernelModule);
    Run(drv_venc_exit);
    Run(DrvGeModuleExit);
    Run(DrvJPDModuleExit);
    Run(korva_csi_exit);
    Run(RgnSysfsDeInit);
    Run(DRV_DIVP_PROC_DeInit);
    ReleaseWhatIsLeft();
}

int VemoModuleLoad() {
    CamOsPrintf(VEMO_INFO "vemo driver init\n");
    camdriver_init();
    return 0;
}

void VemoModuleUnload() {
    CamOsPrintf(VEMO_INFO "vemo exit\n");
    camdriver_exit();
}

int fake_kernel_init() {
    return 0;
}
