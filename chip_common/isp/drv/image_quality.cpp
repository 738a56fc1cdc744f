// Applies the blocks of a register image by their ids, and the gains.
#include <vemo/isp.h>

#include <array>

#include "isp/hal/apply.h"
#include "isp/hal/not_on_this_chip.h"

using namespace vemo::isp;

namespace {

void ApplyBothObcStages(IspHalHandle& hal, const ApplySource& source) {
    HalIsp_ApplyOBC(hal, source);
    HalIsp_ApplyOBC_b(hal, source);
}

template <u32 kEngine>
void Apply3dnr(IspHalHandle& hal, const ApplySource& source) {
    HalIsp_Apply3DNR(hal, source, kEngine);
}

enum class Pipe : u8 { FullOnly, SimpleBayerToo };

struct Block {  // NOLINT(clang-analyzer-optin.performance.Padding): the rows read best in this order
    IspApplyId id;
    BlockWriter* writer;
    Pipe pipe = Pipe::FullOnly;
};

constexpr Block kBlocks[] = {
    {ISP_APPLY_DECOMP, HalIsp_ApplyDECOMP},
    {ISP_APPLY_3DNR, Apply3dnr<0>, Pipe::SimpleBayerToo},
    {ISP_APPLY_3DNR_P1, Apply3dnr<1>},
    {ISP_APPLY_FPN, HalIsp_ApplyFPN},
    {ISP_APPLY_FPNP1, HalIsp_ApplyFPNP1},
    {ISP_APPLY_OBC, ApplyBothObcStages},
    {ISP_APPLY_OBCP1, HalIsp_ApplyOBCP1},
    {ISP_APPLY_GAMA16to16ISP, HalIsp_ApplyGAMA16to16ISP},
    {ISP_APPLY_GAMAC2C_P1, HalIsp_ApplyGAMAC2C_P1},
    {ISP_APPLY_LSC, HalIsp_ApplyLSC},
    {ISP_APPLY_LSCP1, HalIsp_ApplyLSCP1},
    {ISP_APPLY_ALSC, HalIsp_ApplyALSC},
    {ISP_APPLY_ALSCP1, HalIsp_ApplyALSCP1},
    {ISP_APPLY_HDR, HalIsp_ApplyHDR},
    {ISP_APPLY_DPC, HalIsp_ApplyDPC},
    {ISP_APPLY_GE, HalIsp_ApplyGE},
    {ISP_APPLY_ANTICT, HalIsp_ApplyANTICT},
    {ISP_APPLY_RGBIR, HalIsp_ApplyRGBIR},
    {ISP_APPLY_WDR_LOC, HalIsp_ApplyWDR_LOC, Pipe::SimpleBayerToo},
    {ISP_APPLY_SpikeNR, HalIsp_ApplySpikeNR},
    {ISP_APPLY_SDC, HalIsp_ApplySDC},
    {ISP_APPLY_DM, HalIsp_ApplyDM, Pipe::SimpleBayerToo},
    {ISP_APPLY_CCM, HalIsp_ApplyCCM, Pipe::SimpleBayerToo},
    {ISP_APPLY_HSV, HalIsp_ApplyHSV, Pipe::SimpleBayerToo},
    {ISP_APPLY_GammaC2A, HalIsp_ApplyGammaC2A, Pipe::SimpleBayerToo},
    {ISP_APPLY_R2Y, HalIsp_ApplyR2Y},
    {ISP_APPLY_WDRTbl, HalIsp_ApplyWDRTbl},
    {ISP_APPLY_3DNR_NE, HalIsp_Apply3DNR_NE},
    {ISP_APPLY_3DNR_NE_P1, HalIsp_Apply3DNR_NE},
    {ISP_APPLY_XNR, HalIsp_ApplyXNR},
    {ISP_APPLY_YEE, HalIsp_ApplyYEE, Pipe::SimpleBayerToo},
    {ISP_APPLY_SIIR, HalIsp_ApplySIIR},
    {ISP_APPLY_PFC, HalIsp_ApplyPFC},
    {ISP_APPLY_ADJ_UV, HalIsp_ApplyADJ_UV},
    {ISP_APPLY_MXNR, HalIsp_ApplyMXNR},
    {ISP_APPLY_YUV_GAMA, HalIsp_ApplyYUV_GAMA},
    {ISP_APPLY_YCUVM10, HalIsp_ApplyYCUVM10},
    {ISP_APPLY_COLOR_TRANS, HalIsp_ApplyCOLOR_TRANS},
    {ISP_APPLY_GAMA16to12, HalIsp_ApplyGAMA16to12},
    {ISP_APPLY_BNR, HalIsp_ApplyBNR, Pipe::SimpleBayerToo},
    {ISP_APPLY_GNR, HalIsp_ApplyGNR, Pipe::SimpleBayerToo},
    {ISP_APPLY_UVM, HalIsp_ApplyUVM},
};

// An id without a block has a null writer.
constexpr auto kBlocksById = [] {
    std::array<Block, ISP_APPLY_COUNT> blocks{};
    for (const Block& block : kBlocks) {
        blocks[block.id] = block;
    }
    return blocks;
}();

}  // namespace

s32 DrvIsp_ApplyShadow(IspDrvHandle* handle, const IspRegisterImage* image, const IspObcImage* obc, u32 applyId) {
    if (applyId < ISP_APPLY_COUNT && kBlocksById[applyId].writer != nullptr) {
        kBlocksById[applyId].writer(*handle->hal, {image, obc});
    }
    return 0;
}

s32 DrvIsp_ApplySimpleBayerShadow(IspDrvHandle* handle, const IspRegisterImage* image, const IspObcImage* obc,
                                  u32 applyId) {
    if (applyId < ISP_APPLY_COUNT && kBlocksById[applyId].pipe == Pipe::SimpleBayerToo) {
        DrvIsp_ApplyShadow(handle, image, obc, applyId);
    }
    return 0;
}

s32 DrvIsp_ApplyDGain(IspDrvHandle* handle, const IspWhiteBalance* whiteBalance, u32, u32 post3dnrGain, u32 pipe1Gain,
                      u32 postGain) {
    IspHalHandle& hal = *handle->hal;
    ISP_IQ_WBG_Cfg(hal, *whiteBalance);
    ISP_AE_SetDgain(hal, post3dnrGain != 0, post3dnrGain);
    ISP_AE_SetDgain_P1(hal, true, pipe1Gain);
    ISP_AE_SetDgain_Post(hal, true, postGain);
    return 0;
}

s32 DrvIsp_ApplyIspBypassMode(IspDrvHandle* handle) {
    HalIsp_ApplyIspBypassMode(*handle->hal);
    return 0;
}

s32 DrvIsp_ApplyWdrEfRatio() {
    return 0;
}

s32 DrvIsp_Init_Cfg_CameraOpen(IspDrvHandle* handle, u16 width, u16 height) {
    return ISP_IQ_Init_Cfg_CameraOpen(handle->hal, width, height);
}
