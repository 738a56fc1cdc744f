#include "vcodec/hal/vantor6/protocol.h"

#include <bit>

#include "vcodec/hal/geometry.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = kFirmwareLog;

constexpr std::pair<FailReason, RetCode> kReasonResults[] = {
    {kFailQueueFull, RETCODE_QUEUEING_FAILURE},
    {kFailNoInstance, RETCODE_INSTANCE_REFUSED},
    {kFailAccessViolation, RETCODE_MEMORY_ACCESS_VIOLATION},
    {kFailNotReady, RETCODE_REPORT_NOT_READY},
    {kFailStillRunning, RETCODE_VPU_STILL_RUNNING},
    {kFailVlcFull, RETCODE_VLC_BUF_FULL},
    {kFailWatchdog, RETCODE_VPU_RESPONSE_TIMEOUT},
    {kFailRefused, RETCODE_FIRMWARE_REFUSED},
};

constexpr Bits kInstanceCommands{16, 23};
constexpr HostReg kFirstCycleStamp{0x1B8};

constexpr u32 kGroupSize = 8;
constexpr HostReg kFirstPlanes{0x134};  // luma, Cb, Cr or luma table, chroma table
constexpr u32 kPlaneRegisters = 4;
constexpr HostReg kFirstRangeEnds{0x1A4};  // luma, chroma
constexpr HostReg kFirstMotionVectors{0x1B4};
constexpr Bits kFrameEndian{16, 19};
constexpr Bits kLastIndex{0, 10};
constexpr Bits kGroupNumber{11, 31};

// A fail reason is one value, not a set of bits.
bool Among(u32 reason, u32 reasons) {
    const bool singleBit = (reason & (reason - 1)) == 0;
    return reasons == kEveryReason || (singleBit && (reason & reasons) != 0);
}

// In-place reconstruction wraps inside the first buffer or two, so the firmware has to know where they end.
void WriteRangeEnds(const FrameRegistration& registration, u32 index, BusAddr luma, BusAddr chroma) {
    constexpr u32 kMaxInplaceMode = 2;
    if (registration.inplaceMode > kMaxInplaceMode || index >= registration.inplaceMode) {
        return;
    }
    const bool sized = registration.map == MapType::Compressed;
    const FrameLayout layout = LayoutOf(registration.frames.front());
    Write(kFirstRangeEnds.Next(2 * index), luma + (sized ? CalcLumaSize(layout) : 0) - 1);
    Write(kFirstRangeEnds.Next(2 * index + 1), chroma + (sized ? CalcChromaSize(layout) : 0) - 1);
}

void WriteFrame(const FrameRegistration& registration, u32 index) {
    const VpuFrameBuffer frame = index < registration.frames.size() ? registration.frames[index] : VpuFrameBuffer{};
    const bool swap = registration.swapChroma && registration.map == MapType::Linear;
    const BusAddr cb = swap ? frame.bufCr : frame.bufCb;
    const BusAddr cr = swap ? frame.bufCb : frame.bufCr;
    const bool compressed = IsCompressed(registration.map);
    const SideAddresses side = compressed ? registration.sides[index] : SideAddresses{};

    const u32 slot = index % kGroupSize;
    const HostReg planes = kFirstPlanes.Next(kPlaneRegisters * slot);
    Write(planes, frame.bufY);
    Write(planes.Next(1), cb);
    Write(planes.Next(2), compressed ? side.lumaTable : cr);
    Write(planes.Next(3), side.chromaTable);
    Write(kFirstMotionVectors.Next(slot), side.motionVectors);
    WriteRangeEnds(registration, index, frame.bufY, cb);

    VEN_PRINT(kLog, kLogDebug, "[ven-d]", "REGISTER FB[%02d] Y(0x%08x), Cb(0x%08x) ", index, Raw(frame.bufY), Raw(cb));
    if (compressed) {
        VEN_DEBUG(kLog, "Yo(0x%08x) Co(0x%08x), Mv(0x%08x)", Raw(side.lumaTable), Raw(side.chromaTable),
                  Raw(side.motionVectors));
    } else {
        VEN_DEBUG(kLog, "Cr(0x%08x)", Raw(cr));
    }
}

}  // namespace

void VfwIssueCommand(const VpuCodecInstance& instance, Command code) {
    Write(VHI_CMD_INSTANCE_INFO, Halves(Raw(instance.codecMode), instance.instIndex));
    Write(VHI_BUSY, 1);
    Write(VHI_CMD_CODE, code);
    LogCommand(instance, code, LogPhase::Start);
    Write(VHI_HOST_INT_REQ, 1);
}

void VfwBitIssueCommand(const VpuCodecInstance* instance, Command code) {
    if (instance != nullptr) {
        VfwIssueCommand(*instance, code);
    }
}

bool AwaitFirmware() {
    return codec3_wait_vpu_busy(kCore, __VPU_BUSY_TIMEOUT, VHI_BUSY.offset) == 0;
}

RetCode AwaitAnswer() {
    if (!AwaitFirmware()) {
        return RETCODE_VPU_RESPONSE_TIMEOUT;
    }
    return Read(VHI_RET_SUCCESS) != 0 ? RETCODE_SUCCESS : RETCODE_FAILURE;
}

RetCode RunCommand(const VpuCodecInstance& instance, Command code) {
    VfwIssueCommand(instance, code);
    const RetCode answer = AwaitAnswer();
    if (answer == RETCODE_VPU_RESPONSE_TIMEOUT) {
        LogCommand(instance, code, LogPhase::Timeout);
    }
    return answer;
}

RetCode VfwSendQuery(const VpuCodecInstance& instance, Query option) {
    Write(VHI_CMD_OPTION, option);
    Write(VHI_BUSY, 1);
    return RunCommand(instance, QUERY);
}

RetCode PlainQuery(const VpuCodecInstance& instance, Query option) {
    return VfwSendQuery(instance, option) == RETCODE_SUCCESS ? RETCODE_SUCCESS : RETCODE_QUERY_FAILURE;
}

RetCode Judge(const VpuCodecInstance& instance, RetCode answer, const FailPolicy& policy, const char* function) {
    if (answer != RETCODE_FAILURE) {
        return answer;
    }
    const u32 reason = Read(VHI_RET_FAIL_REASON);
    if (!Among(reason, policy.silent)) {
        VEN_ERROR(kLog, "%s%s FAIL_REASON = 0x%x", function, instance.isDecoder != 0 ? "." : "", reason);
    }
    for (const auto& [candidate, result] : kReasonResults) {
        if (candidate == reason && Among(reason, policy.known)) {
            return result;
        }
    }
    return policy.otherwise;
}

RetCode RunQueuedCommand(const VpuCodecInstance& instance, Command code, QueueStatus& queue, const FailPolicy& policy,
                         const char* function) {
    const RetCode answer = RunCommand(instance, code);
    if (answer != RETCODE_VPU_RESPONSE_TIMEOUT) {
        queue = ReadQueueStatus();
    }
    return Judge(instance, answer, policy, function);
}

QueueStatus ReadQueueStatus() {
    const u32 status = Read(VHI_QUEUE_STATUS);
    return {kInstanceCommands.Get(status), kLowHalf.Get(status)};
}

void WriteReportBuffer(HostReg sizeRegister, const ReportBuffer& buffer) {
    // The firmware takes the low 28 bits of the address, and bit 28 marks the word as a report address.
    constexpr Bits kReportAddress{0, 27};
    constexpr u32 kReportAddressMark = 0x10000000;
    Write(sizeRegister, buffer.enable ? buffer.size : 0);
    Write(sizeRegister.Next(), buffer.enable ? kReportAddress.Put(Raw(buffer.address)) | kReportAddressMark : 0);
}

PictureCycles ReadCycles(const CycleClock& clock) {
    std::array<u32, sizeof(CycleStamps) / sizeof(u32)> words;
    for (u32 index = 0; index < words.size(); ++index) {
        words[index] = Read(kFirstCycleStamp.Next(index));
    }
    const auto stamps = std::bit_cast<CycleStamps>(words);
    return {.stamps = stamps,
            .seek = clock.multiplier * (stamps.seekEnd - stamps.seekStart),
            .firstStage = clock.multiplier * (stamps.firstStageEnd - stamps.firstStageStart),
            .secondStage = clock.multiplier * (stamps.secondStageEnd - stamps.secondStageStart)};
}

RetCode RegisterFrameGroups(const VpuCodecInstance& instance, const FrameRegistration& registration) {
    if (registration.frames.empty()) {
        return RETCODE_SUCCESS;
    }
    const u32 option =
        registration.option | kFrameEndian.Put(codec3_convert_endian(registration.frames.front().endian));

    for (u32 first = 0; first < registration.count; first += kGroupSize) {
        const u32 end = std::min(first + kGroupSize, registration.count);
        Write(VHI_CMD_OPTION, option | (first == 0 ? framebuf::kFirstGroup : 0) |
                                  (end == registration.count ? framebuf::kLastGroup : 0));
        Write(framebuf::kGroup, kLastIndex.Put(end - 1) | kGroupNumber.Put(first / kGroupSize));
        for (u32 index = first; index < end; ++index) {
            WriteFrame(registration, index);
        }
        if (const RetCode answer = RunCommand(instance, SET_FRAMEBUF); answer != RETCODE_SUCCESS) {
            return answer;
        }
    }
    return RETCODE_SUCCESS;
}

}  // namespace vemo::vcodec
