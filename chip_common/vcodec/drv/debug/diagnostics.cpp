#include "vcodec/drv/debug/diagnostics.h"

#include "vcodec/hal/debug.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Dbg;

void PrintSequenceError(const VpuDecSeqInfo& sequence) {
    switch (sequence.errorReason) {
    case kDecWidthUnsupported:
        VEN_ERROR(kLog, "Not supported picture width: MAX_SIZE(8192): %d", sequence.size.width);
        break;
    case kDecHeightUnsupported:
        VEN_ERROR(kLog, "Not supported picture height: MAX_SIZE(8192): %d", sequence.size.height);
        break;
    case kDecChromaUnsupported:
        VEN_ERROR(kLog, "Not supported chroma idc: %d", sequence.chromaFormat);
        break;
    case kDecDepthUnsupported:
        VEN_ERROR(kLog, "Not supported Luma or Chroma bitdepth: L(%d), C(%d)", sequence.lumaBitdepth,
                  sequence.chromaBitdepth);
        break;
    default:
        break;
    }
    if (sequence.warnInfo == kSeqWarnAboveProfile) {
        VEN_INFO(kLog, "SPEC over profile: %d", sequence.profile);
    } else if (sequence.warnInfo == kSeqWarnNoPictureData) {
        VEN_INFO(kLog, "VCL Not found : RD_PTR(0x%08x), WR_PTR(0x%08x)", Raw(sequence.rdPtr), Raw(sequence.wrPtr));
    }
}

}  // namespace

void ChekcAndPrintDebugInfo(VpuCodecInstance& instance, RetCode result) {
    if (result != RETCODE_FIRMWARE_REFUSED && result != RETCODE_VPU_RESPONSE_TIMEOUT) {
        return;
    }
    u32 reason = 0;
    (instance.isDecoder != 0 ? VPU_GiveCmdDec : VPU_EncGiveCommand)(&instance, GET_DEBUG_WORD, &reason);
    VEN_ERROR(kLog, "result=%x, priReason:%d ", result, reason);
}

void PrintDecVpuStatus(const VpuCodecInstance& instance) {
    codec3_print_vpu_status(instance.coreIdx);
    codec3_print_vpu_status_dec(instance.coreIdx);
}

void PrintEncVpuStatus(const VpuCodecInstance& instance) {
    codec3_print_vpu_status(instance.coreIdx);
    codec3_print_vpu_status_enc(instance.coreIdx);
}

RetCode PrintVpuProductInfo(u32 core, VpuCoreAttr& product) {
    if (const RetCode result = VPU_GetProductInfo(core, product)) {
        return result;
    }
    VEN_INFO(kLog, "VPU coreNum : [%d]", core);
    VEN_INFO(kLog, "Firmware : CustomerCode: %04x | version : rev.%d", product.customerCode, product.firmwareRevision);
    VEN_INFO(kLog, "Hardware : %04x", product.productId);
    VEN_INFO(kLog, "API      : %d.%d.%d\n", 1, 0, 0);
    if (IsKnownProduct(product.productId)) {
        VEN_INFO(kLog, "productId       : %08x", product.productId);
        VEN_INFO(kLog, "fwVersion       : %08x(r%d)", product.firmwareRevision, product.firmwareRevision);
        VEN_INFO(kLog, "productName     : %s%4x", product.productName.data(), product.productVersion);
        VEN_INFO(kLog, "==========================");
        VEN_INFO(kLog, "stdDef0          : %08x", product.stdDef0);
        VEN_INFO(kLog, "stdDef1          : %08x", product.stdDef1);
        VEN_INFO(kLog, "confFeature      : %08x", product.confFeature);
        VEN_INFO(kLog, "configDate       : %08x", product.configDate);
        VEN_INFO(kLog, "configRevision   : %08x", product.configRevision);
        VEN_INFO(kLog, "configType       : %08x", product.configType);
        VEN_INFO(kLog, "==========================");
    }
    return RETCODE_SUCCESS;
}

s32 HandleDecInitSequenceError(u32 productId, const VpuDecOpenParam& open, const VpuDecSeqInfo& sequence,
                               RetCode result) {
    if (result == RETCODE_MEMORY_ACCESS_VIOLATION) {
        return -1;
    }
    if (!IsKnownProduct(productId)) {
        if (open.bitstreamMode == BitstreamMode::PictureEnd && static_cast<s32>(sequence.errorReason) < 0) {
            VEN_ERROR(kLog, "SEQUENCE HEADER NOT FOUND");
        }
        return -1;
    }
    if (sequence.errorReason == kDecNoSequenceHeader) {
        return -2;
    }
    PrintSequenceError(sequence);
    return -1;
}

}  // namespace vemo::vcodec
