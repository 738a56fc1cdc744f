// How one command is issued, waited for and judged, and the pieces that encoder and decoder commands share.
#pragma once

#include "vcodec/hal/debug.h"
#include "vcodec/hal/firmware.h"
#include "vcodec/hal/vantor6/host_registers.h"

namespace vemo::vcodec {

constexpr LogRow kFirmwareLog = LogRow::Fwcmd;

enum Query : u32 {
    GET_VPU_INFO = 0,
    GET_RESULT = 2,
    UPDATE_DISP_FLAG = 3,
    GET_BW_REPORT = 4,
    GET_BS_RD_PTR = 5,
    GET_BS_RD_WR_PTR = 6,
    GET_SRC_BUF_FLAG = 7,
    SET_BS_RD_PTR = 8,
    GET_VLC_INFO = 9,
    GET_ENC_SEQ_INFO = 0x40,
    UPDATE_LINEAR_INFO = 0x41,
    QUERY_DEBUG_STATUS = 0x60,
    GET_DEBUG_INFO = 0x61,
    QUERY_DEBUG_FLUSH = 0x63,
};

enum FailReason : u32 {
    kFailQueueFull = 0x1,
    kFailNoInstance = 0x2,
    kFailAccessViolation = 0x40,
    kFailNotReady = 0x800,
    kFailStillRunning = 0x1000,
    kFailVlcFull = 0x10000,
    kFailWatchdog = 0x20000,
    kFailRefused = 0x200000,
};

constexpr u32 kFatalReasons = kFailAccessViolation | kFailWatchdog | kFailRefused;
constexpr u32 kEveryReason = 0xFFFFFFFF;

// What a command makes of a refusal. Commands differ in the reasons they know.
struct FailPolicy {
    u32 known;          // reasons that have a result of their own
    RetCode otherwise;  // the result of the rest
    u32 silent = kFailQueueFull;
};

constexpr FailPolicy kPlainFailure{0, RETCODE_FAILURE, kEveryReason};

// Starts a command without waiting for it.
void VfwIssueCommand(const VpuCodecInstance& instance, Command code);
void VfwBitIssueCommand(const VpuCodecInstance* instance, Command code);
// False when the firmware did not take the command in time.
bool AwaitFirmware();

// These wait, and answer RETCODE_SUCCESS, RETCODE_FAILURE for a refusal, or RETCODE_VPU_RESPONSE_TIMEOUT.
RetCode RunCommand(const VpuCodecInstance& instance, Command code);
RetCode VfwSendQuery(const VpuCodecInstance& instance, Query option);
RetCode VfwVpuQueryDebug(u32 core, Query option);
// For a command of no instance, whose registers have been written.
RetCode AwaitAnswer();

// Turns a refusal into the result that its fail reason has under `policy`, in the name of `function`.
RetCode Judge(const VpuCodecInstance& instance, RetCode answer, const FailPolicy& policy, const char* function);

// A command that the firmware queues: the queue's counters are valid whether it was taken or not.
RetCode RunQueuedCommand(const VpuCodecInstance& instance, Command code, QueueStatus& queue, const FailPolicy& policy,
                         const char* function);

// A query whose every failure is RETCODE_QUERY_FAILURE.
RetCode PlainQuery(const VpuCodecInstance& instance, Query option);

QueueStatus ReadQueueStatus();

// The firmware wants the complement of the host's swap mask.
inline u32 FirmwareEndian(u32 code) {
    return ~codec3_convert_endian(code) & 0xF;
}

// A size register followed by an address register, both 0 without a report buffer.
void WriteReportBuffer(HostReg sizeRegister, const ReportBuffer& buffer);

// Reads a picture's stamps and fills in all durations but that of the whole picture.
PictureCycles ReadCycles(const CycleClock& clock);

// The three buffers that go with a compressed frame buffer.
struct SideAddresses {
    BusAddr lumaTable;
    BusAddr chromaTable;
    BusAddr motionVectors;
};

struct FrameRegistration {
    std::span<const VpuFrameBuffer> frames;
    u32 count;  // may exceed the records: the rest are registered empty
    MapType map;
    u32 option;
    bool swapChroma;
    u32 inplaceMode;
    std::span<const SideAddresses> sides;  // `count` of them, for a compressed map
};

// Sends the frame buffers with one SET_FRAMEBUF for every eight.
RetCode RegisterFrameGroups(const VpuCodecInstance& instance, const FrameRegistration& registration);

namespace framebuf {
constexpr HostReg kMapOption{0x118};
constexpr HostReg kPictureSize{0x11C};
constexpr HostReg kGroup{0x120};
constexpr HostReg kInplace{0x1DC};
constexpr Bits kStride{0, 15};
constexpr Bits kInterleave = Bit(16);
constexpr Bits kLinear = Bit(28);
// In VHI_CMD_OPTION.
constexpr u32 kFirstGroup = 0x08;
constexpr u32 kLastGroup = 0x10;
constexpr Bits kSkipNonReference = Bit(26);
constexpr Bits kSecondPass = Bit(27);
}  // namespace framebuf

}  // namespace vemo::vcodec
