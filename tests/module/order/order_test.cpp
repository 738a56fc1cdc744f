// The start-up and shutdown lists, run against steps that only note their names.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "module/module.h"
#include "tests/support/board.h"

namespace {

// Checks which steps the module's start-up and shutdown lists call, and in what order, by giving
// the steps bodies that append their own names to gRan. A test clears gRan, runs one list through
// the loader or by a direct call, and compares the names with kStartUp or kShutdown. gRan is
// shared by the recording steps and outlives a test, so it has to be emptied before a list runs,
// or the earlier names would still stand in front.
std::vector<std::string> gRan;

}  // namespace

// The recorded text is the symbol's own spelling, so a name in the expected lists must match it
// letter for letter. type() gives 0 for the integer types and false for bool, and void() is a
// valid operand of return in the void steps.
#define VEMO_RECORDING_STEP(type, name) \
    extern "C" type name() {            \
        gRan.emplace_back(#name);       \
        return type();                  \
    }

// _DrvGeModuleInit answers false here, yet kStartUp still expects the steps after it, so that
// answer must not cut the start-up short.
VEMO_RECORDING_STEP(int, ISRCB_EarlyInit)
VEMO_RECORDING_STEP(int, korva_csi_init)
VEMO_RECORDING_STEP(void, korva_csi_exit)
VEMO_RECORDING_STEP(int, DrvVif_Init)
VEMO_RECORDING_STEP(void, VifReleaseAtUnload)
VEMO_RECORDING_STEP(int, korva_sensorif_init_driver)
VEMO_RECORDING_STEP(void, korva_sensorif_exit_driver)
VEMO_RECORDING_STEP(int, drv_venc_init)
VEMO_RECORDING_STEP(void, drv_venc_exit)
VEMO_RECORDING_STEP(int, DRV_LDC_Init_KernelModule)
VEMO_RECORDING_STEP(void, DRV_LDC_DeInit_KernelModule)
VEMO_RECORDING_STEP(void, LdcReleaseAtUnload)
VEMO_RECORDING_STEP(void, _DrvSclVpeModuleInit)
VEMO_RECORDING_STEP(void, _DrvSclVpeModuleDeInit)
VEMO_RECORDING_STEP(int, Isp_Driver_Init)
VEMO_RECORDING_STEP(void, Isp_Driver_Exit)
VEMO_RECORDING_STEP(int, IspScl_Driver_Init)
VEMO_RECORDING_STEP(void, IspScl_Driver_Exit)
VEMO_RECORDING_STEP(int, IspMid_Driver_Init)
VEMO_RECORDING_STEP(void, IspMid_Driver_Exit)
VEMO_RECORDING_STEP(int, mload_init)
VEMO_RECORDING_STEP(void, mload_cleanup)
VEMO_RECORDING_STEP(bool, _DrvGeModuleInit)
VEMO_RECORDING_STEP(void, DrvGeModuleExit)
VEMO_RECORDING_STEP(int, DrvJPDModuleInit)
VEMO_RECORDING_STEP(void, DrvJPDModuleExit)
VEMO_RECORDING_STEP(u32, _DrvHdmitxModuleInit)
VEMO_RECORDING_STEP(void, _DrvHdmitxModuleDeInit)
VEMO_RECORDING_STEP(void, _DrvPnlModuleInit)
VEMO_RECORDING_STEP(void, _DrvPnlModuleDeInit)
VEMO_RECORDING_STEP(u32, _DrvDispModuleInit)
VEMO_RECORDING_STEP(u32, _DrvDispModuleDeInit)
VEMO_RECORDING_STEP(void, _DrvMipiTxCsiModuleInit)
VEMO_RECORDING_STEP(void, MipiTxReleaseAtUnload)
VEMO_RECORDING_STEP(void, RgnSysfsInit)
VEMO_RECORDING_STEP(void, RgnSysfsDeInit)
VEMO_RECORDING_STEP(void, RgnReleaseAtUnload)
VEMO_RECORDING_STEP(int, DRV_DIVP_PROC_Init)
VEMO_RECORDING_STEP(void, DRV_DIVP_PROC_DeInit)
VEMO_RECORDING_STEP(void, DivpReleaseAtUnload)
VEMO_RECORDING_STEP(void, AudioReleaseAtUnload)
VEMO_RECORDING_STEP(void, IpuReleaseAtUnload)
VEMO_RECORDING_STEP(void, CmdqReleaseAtUnload)

namespace vemo::test {
namespace {

using testing::ElementsAreArray;

// The registry is emptied first: an interrupt requested by any later step may already fire.
const std::vector<std::string> kStartUp = {
    "ISRCB_EarlyInit",
    "korva_csi_init",
    "DrvVif_Init",
    "korva_sensorif_init_driver",
    "drv_venc_init",
    "DRV_LDC_Init_KernelModule",
    "_DrvSclVpeModuleInit",
    "Isp_Driver_Init",
    "IspScl_Driver_Init",
    "IspMid_Driver_Init",
    "mload_init",
    "_DrvGeModuleInit",
    "DrvJPDModuleInit",
    "_DrvHdmitxModuleInit",
    "_DrvPnlModuleInit",
    "_DrvDispModuleInit",
    "_DrvMipiTxCsiModuleInit",
    "RgnSysfsInit",
    "DRV_DIVP_PROC_Init",
};

// The sixteen steps of the list, then what has no step of its own or was left set up by the upper layer.
const std::vector<std::string> kShutdown = {
    "mload_cleanup",
    "IspMid_Driver_Exit",
    "IspScl_Driver_Exit",
    "Isp_Driver_Exit",
    "korva_sensorif_exit_driver",
    "_DrvHdmitxModuleDeInit",
    "_DrvPnlModuleDeInit",
    "_DrvDispModuleDeInit",
    "_DrvSclVpeModuleDeInit",
    "DRV_LDC_DeInit_KernelModule",
    "drv_venc_exit",
    "DrvGeModuleExit",
    "DrvJPDModuleExit",
    "korva_csi_exit",
    "RgnSysfsDeInit",
    "DRV_DIVP_PROC_DeInit",
    "VifReleaseAtUnload",
    "LdcReleaseAtUnload",
    "DivpReleaseAtUnload",
    "MipiTxReleaseAtUnload",
    "RgnReleaseAtUnload",
    "AudioReleaseAtUnload",
    "IpuReleaseAtUnload",
    "CmdqReleaseAtUnload",
};

TEST(ModuleLists, RunEachStepOnceInItsPlace) {
    Board board;
    gRan.clear();
    board.Load();
    // The octal escape ends after three digits, so the text starts with byte 1 and the character
    // 6, the kernel's prefix for an info line. TakeLog has to remove what it returns, or the check
    // after the unload would find the start-up line first.
    EXPECT_THAT(board.TakeLog(), testing::StartsWith("\0016vemo driver init\n"));
    EXPECT_THAT(gRan, ElementsAreArray(kStartUp));

    gRan.clear();
    board.Unload();
    EXPECT_THAT(board.Log(), testing::StartsWith("\0016vemo exit\n"));
    EXPECT_THAT(gRan, ElementsAreArray(kShutdown));
}

TEST(ModuleLists, AreTheSameEachTimeAndAskNothingOfTheLoader) {
    Board board;
    // The second round would show a step added or left out because of state kept from the first.
    // The board is built but not loaded, so the lists run by direct call alone.
    for (int round = 0; round < 2; ++round) {
        gRan.clear();
        EXPECT_EQ(camdriver_init(), 0);
        EXPECT_THAT(gRan, ElementsAreArray(kStartUp));
        gRan.clear();
        camdriver_exit();
        EXPECT_THAT(gRan, ElementsAreArray(kShutdown));
    }
    EXPECT_EQ(fake_kernel_init(), 0);
}

}  // namespace
}  // namespace vemo::test
