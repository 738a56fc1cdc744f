// Queries about the core as a whole, and the two that serve any instance.
#include "vcodec/hal/vantor6/protocol.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kFirmwareLog;

namespace info {
constexpr HostReg kFirmwareRevision{0x118};
constexpr HostReg kProductName{0x11C};
constexpr HostReg kProductVersion{0x120};
constexpr HostReg kStdDef0{0x124};
constexpr HostReg kStdDef1{0x128};
constexpr HostReg kConfFeature{0x12C};
constexpr HostReg kConfigDate{0x130};
constexpr HostReg kConfigRevision{0x134};
constexpr HostReg kConfigType{0x138};
constexpr HostReg kCustomerCode{0x140};

constexpr Bits kCompressedSource = Bit(23);  // of kStdDef0
constexpr Bits kScaler = Bit(15);            // of kStdDef1, like the next two
constexpr Bits kTwoBusRequestPairs = Bit(26);
constexpr Bits kFineCycleUnit = Bit(27);
constexpr Bits kTenBits = Bit(3);  // of kConfFeature, like the next
constexpr Bits kH264TenBits = Bit(11);
constexpr u32 kFirstRevisionWithH264Bit = 167'456;
}  // namespace info

constexpr HostReg kDebugWord{0x114};
constexpr HostReg kFirstBandwidthCounter{0x118};
constexpr u32 kBandwidthUnitBytes = 16;

constexpr u32 kBothStandards = 1u << Raw(Standard::H264) | 1u << Raw(Standard::H265);

// What holds for every core of this product.
constexpr VpuCoreAttr kProductAttributes{
    .productId = kProductId,
    .decoderStandards = kBothStandards,
    .encoderStandards = kBothStandards,
    .maxBitDepth = 10,
    .supportsCompression = 1,
    .supportsLinearOutput = 1,
    .supportsWideBus = 1,
    .supportsSkipModes = 1,
    .bitstreamModes = 1u << Raw(BitstreamMode::Ring) | 1u << Raw(BitstreamMode::PictureEnd),
    .supportsDualBuffers = 1,
    .supportsCommandQueue = 1,
    .secondBusKind = 1,
    .endianCodes = 0xFFFF000F,
};

RetCode StartQuery() {
    Write(VHI_BUSY, 1);
    Write(VHI_CMD_CODE, QUERY);
    Write(VHI_HOST_INT_REQ, 1);
    return AwaitAnswer();
}

RetCode QueryVpuInfo() {
    Write(VHI_CMD_OPTION, GET_VPU_INFO);
    const RetCode answer = StartQuery();
    return answer == RETCODE_FAILURE ? RETCODE_QUERY_FAILURE : answer;
}

void DeriveFeatures(VpuCoreAttr& attributes) {
    attributes.supportsCompressedSource = info::kCompressedSource.Get(attributes.stdDef0);
    attributes.supportsScaler = info::kScaler.Get(attributes.stdDef1);
    attributes.twoBusRequestPairs = info::kTwoBusRequestPairs.Get(attributes.stdDef1);
    attributes.fineCycleUnit = info::kFineCycleUnit.Get(attributes.stdDef1);
    attributes.encodesH265TenBits = info::kTenBits.Get(attributes.confFeature);
    const bool ownBit = attributes.configRevision >= info::kFirstRevisionWithH264Bit;
    attributes.encodesH264TenBits = (ownBit ? info::kH264TenBits : info::kTenBits).Get(attributes.confFeature);
}

RetCode ReportQuery(const VpuCodecInstance& instance, Query option) {
    if (VfwSendQuery(instance, option) == RETCODE_SUCCESS) {
        return RETCODE_SUCCESS;
    }
    return Read(VHI_RET_FAIL_REASON) == kFailNotReady ? RETCODE_REPORT_NOT_READY : RETCODE_QUERY_FAILURE;
}

}  // namespace

constinit std::array<VpuCoreAttr, 1> g_VpuCoreAttributes{};

RetCode VfwReadCoreAttributes(u32 core) {
    if (const RetCode answer = QueryVpuInfo(); answer != RETCODE_SUCCESS) {
        return answer;
    }
    VpuCoreAttr attributes = kProductAttributes;
    const u32 name = __builtin_bswap32(Read(info::kProductName));
    std::memcpy(attributes.productName.data(), &name, sizeof name);
    attributes.productVersion = Read(info::kProductVersion);
    attributes.firmwareRevision = Read(info::kFirmwareRevision);
    attributes.customerCode = Read(info::kCustomerCode);
    attributes.stdDef0 = Read(info::kStdDef0);
    attributes.stdDef1 = Read(info::kStdDef1);
    attributes.confFeature = Read(info::kConfFeature);
    attributes.configDate = Read(info::kConfigDate);
    attributes.configRevision = Read(info::kConfigRevision);
    attributes.configType = Read(info::kConfigType);
    DeriveFeatures(attributes);
    g_VpuCoreAttributes[core] = attributes;
    return RETCODE_SUCCESS;
}

RetCode VfwVpuGetVersion(u32, u32& version, u32& revision) {
    const RetCode answer = QueryVpuInfo();
    if (answer == RETCODE_VPU_RESPONSE_TIMEOUT) {
        VEN_ERROR(kLog, "VfwVpuGetVersion timeout");
    } else if (answer != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "VfwVpuGetVersion false");
    } else {
        version = 0;
        revision = Read(info::kFirmwareRevision);
    }
    return answer;
}

u32 VfwVpuIsInit(u32 core) {
    return RegistersReachable(core) ? Read(VHI_VCPU_PC) : 0;
}

u32 VfwVpuIsBusy(u32 core) {
    return codec3_read_register(core, VHI_BUSY.offset);
}

RetCode VfwVpuClearInterrupt(u32 core, u32 mask) {
    codec3_write_register(core, VHI_INT_REASON_HOST.offset, Read(VHI_INT_REASON_HOST) & ~mask);
    return RETCODE_SUCCESS;
}

s32 VfwVpuWaitInterrupt(const VpuCodecInstance& instance, s32 timeoutMs) {
    return codec3_wait_interrupt(instance.coreIdx, timeoutMs);
}

RetCode VfwVpuQueryDebug(u32 core, Query option) {
    CoreGuard guard(core);
    Write(VHI_CMD_OPTION, option);
    Write(VHI_BUSY, 1);
    Write(VHI_CMD_INSTANCE_INFO, 0);
    const RetCode answer = StartQuery();
    if (answer != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "%s:%d error ret=0x%x.", __func__, __LINE__, answer);
    }
    return answer;
}

RetCode VfwVpuFlush(u32 core) {
    VEN_MESSAGE(kLog, "%s:%d .", __func__, __LINE__);
    VfwVpuQueryDebug(core, QUERY_DEBUG_FLUSH);
    return RETCODE_SUCCESS;
}

RetCode VfwVpuQueryStatus(u32 core) {
    VEN_MESSAGE(kLog, "%s:%d .", __func__, __LINE__);
    VfwVpuQueryDebug(core, QUERY_DEBUG_STATUS);
    return RETCODE_SUCCESS;
}

RetCode VfwVpuGetBwReport(const VpuCodecInstance& instance, BandwidthReport& report) {
    const RetCode result = ReportQuery(instance, GET_BW_REPORT);
    for (u32 index = 0; result == RETCODE_SUCCESS && index < report.size(); ++index) {
        report[index] = Read(kFirstBandwidthCounter.Next(index)) * kBandwidthUnitBytes;
    }
    return result;
}

RetCode VfwVpuGetDebugInfo(const VpuCodecInstance& instance, u32& word) {
    const RetCode result = ReportQuery(instance, GET_DEBUG_INFO);
    if (result == RETCODE_SUCCESS) {
        word = Read(kDebugWord);
    }
    return result;
}

}  // namespace vemo::vcodec
