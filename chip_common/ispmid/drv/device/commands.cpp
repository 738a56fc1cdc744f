// The text commands of /dev/ispmid: a word, then decimal numbers or one more word.
#include <algorithm>
#include <array>
#include <bit>
#include <tuple>

#include "base/byte_reader.h"
#include "base/math.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "ispmid/drv/custom_3a.h"
#include "ispmid/drv/debug.h"
#include "ispmid/drv/device/test_attributes.h"
#include "ispmid/drv/device/test_capture.h"
#include "ispmid/drv/device/test_frame_buffer.h"
#include "ispmid/drv/device/test_queue.h"
#include "ispmid/drv/device/test_report.h"
#include "ispmid/drv/device/tool_device.h"
#include "ispmid/drv/index_mode.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/submission.h"
#include "ispmid/drv/tuning_file.h"
#include "ispmid/drv/writers.h"
#include "ispmid/hal/bring_up.h"

namespace vemo::ispmid {
namespace {

constexpr size_t kLongestLine = 255;
constexpr size_t kLongestWord = 31;

constexpr ImageSize kFullHd{1920, 1080};
constexpr u32 kBvPerStop = 16384;
constexpr s32 kDefaultStops = -5;
constexpr u32 kDelayMs = 100;

void OpenDefault() {
    CameraOpen(kIspModeRealTime);
}

void OpenFullHd() {
    CameraOpenAttr attr{};
    SetAllSizes(attr, kFullHd.width, kFullHd.height);
    attr.pixelFormat = kCameraBayer16;
    VemoCameraOpen(&attr);
}

void SwitchContext(u32 channel) {
    CameraContextSwitch(channel, 0);
}

// An entry of three values takes up four.
void DumpTable(u32 entryBytes, u32 count, u32 table, u32 channel) {
    CamOsPrintf("isp_buf_read fmt=%dBytes, size=%d, id=%d, ch=%d\n", entryBytes, count, table, channel);
    IspMloadHandle* handle = CameraDebugGetMloadHandle();
    if (handle == nullptr || (entryBytes != 2 && entryBytes != 4 && entryBytes != 6 && entryBytes != 8)) {
        return;
    }
    const u32 stride = std::bit_ceil(entryBytes);
    ByteReader entries(IspMLoadTableGet(handle, table), IspMLoadGetSize(table));
    for (u32 index = 0; index < count && entries.Remaining() >= stride; ++index) {
        ByteReader entry = entries.Take(stride);
        const std::array values{entry.Le16(), entry.Le16(), entry.Le16()};
        if (stride == 2) {
            ISP_INFO("%d:0x%.4X\n", index, values[0]);
        } else if (stride == 4) {
            ISP_INFO("%d:0x%.4X,0x%.4X\n", index, values[0], values[1]);
        } else {
            ISP_INFO("%d:0x%.4X,0x%.4X,0x%.4X\n", index, values[0], values[1], values[2]);
        }
    }
}

void ChangeRoot(std::string_view path) {
    if (!path.empty()) {
        SetIspRootPath(path);
        ISP_INFO("[ISP] Change isp root to %s\n", _GetIspRootPath());
    }
}

void ClearIqWord(s32 channel, s32 index) {
    CameraDebugIQ(channel, index, 0);
}

void StartWithOwnMemory() {
    if (ProvideCommandMemory()) {
        CamOsPrintf("\n[VEMO_CMDQ_InitCmdqMmapInfo] SUCCESS");
        CameraInit();
    }
}

void WriteByCpu() {
    CameraChangeVemoCmdqIF(nullptr, false);
}

void WriteIntoBuffers() {
    CameraChangeVemoCmdqIF(nullptr, true);
}

void TestOwnQueue() {
    if (CmdqInterface* queue = gCore.ownCmdq) {
        QueueSelfTestMark(*queue);
        queue->KickOffCmdq(queue);
    }
}

// As for an HDR pair, so that both of its VIF channels are reached.
void MaskVif() {
    CameraIsp_MaskVifInput(kIspModeRealTimeHdr, 0, true);
}

void UnmaskVif() {
    CameraIsp_MaskVifInput(kIspModeRealTimeHdr, 0, false);
}

void StartPattern(u32 width, u32 height, bool stayMasked) {
    MaskVif();
    CameraConfig_VIF_Pattern_Gen_Interface(true, width, height);
    if (!stayMasked) {
        UnmaskVif();
    }
}

void StopPattern() {
    MaskVif();
    CameraConfig_VIF_Pattern_Gen_Interface(false, 0, 0);
    UnmaskVif();
}

void AddSkipFlags(u32 flags) {
    CamOsPrintf("\n[Isp Skip] 0x%x\n", flags);
    g_nIspSkipFuncFlag.Set(flags != 0 ? g_nIspSkipFuncFlag.Get() | flags : 0);
}

void ForceAeResult(u32 channel, u32 sensorGain, u32 ispGain, s32 stops) {
    ChData* data = FindChannel(channel);
    if (data == nullptr) {
        return;
    }
    AeOutputParam& result = data->ae.result;
    result.longExposure.sensorGain = sensorGain != 0 ? sensorGain : kUnityGain;
    result.longExposure.ispGain = ispGain != 0 ? ispGain : kUnityGain;
    result.bv = Saturate<s32>(s64{stops != 0 ? stops : kDefaultStops} * kBvPerStop);
    CamOsPrintf("\n------> SensorGain=%d, IspGain=%d, i4BVx16384=%d.-", result.longExposure.sensorGain,
                result.longExposure.ispGain, result.bv);
}

void Delay() {
    CamOsMsSleep(kDelayMs);
}

void TieAcknowledge(u32 channel, u8 enable) {
    CamOsPrintf("\n[Vemo Tie1] Ch=%d, En=%d", channel, enable);
    CameraIspConfigAckTie1(channel, enable);
}

// A command's parameters say what it reads from the line. A number that is missing is 0, and so are those after it.
template <typename Result, typename... Numbers>
void Call(Result (*command)(Numbers...), Tokeniser& line) {
    std::array<u32, sizeof...(Numbers)> numbers{};
    std::apply(
        [&](auto&... each) {
            line.Scan(Radix::Decimal, each...);
            command(static_cast<Numbers>(each)...);
        },
        numbers);
}

template <typename Result>
void Call(Result (*command)(), Tokeniser&) {
    command();
}

void Call(void (*command)(std::string_view), Tokeniser& line) {
    command(line.Next().value_or(""));
}

template <auto kCommand>
void Plain(Tokeniser& line) {
    Call(kCommand, line);
}

template <auto kCommand>
void Locked(Tokeniser& line) {
    const CoreLock lock;
    Call(kCommand, line);
}

struct Command {
    std::string_view word;
    void (*run)(Tokeniser& line);
};

constexpr Command kCommands[] = {
    // Channels.
    {"open", Plain<OpenDefault>},
    {"openex", Plain<OpenFullHd>},
    {"close", Plain<CameraClose>},
    {"swch", Locked<SwitchContext>},
    {"vemo_tie1", Plain<TieAcknowledge>},
    {"isproot", Locked<ChangeRoot>},

    // Debug switches and dumps.
    {"fps", Locked<CameraDebugSetSensorFPS>},
    {"ctlflag", Locked<CameraDebugSetControlFlag>},
    {"log_en", Plain<IspLogSetEn>},
    {"skip_func", Locked<AddSkipFlags>},
    {"bypass_cus3a", Locked<CameraIspSetCus3ABypass>},
    {"dbgae", Locked<CameraDebugAE>},
    {"dbgawb", Locked<CameraDebugAWB>},
    {"dbgaf", Locked<CameraDebugAF>},
    {"dbgiq", Locked<ClearIqWord>},
    {"ae_gain", Locked<ForceAeResult>},
    {"isp_mload_read", Locked<DumpTable>},
    {"cmdq_index_mode_dump", Locked<CameraIspCmdqBufffer_IndexMode_Dump>},

    // Command queues.
    {"cmdq", Plain<StartWithOwnMemory>},
    {"cmdq_id", Plain<CameraInit>},
    {"cmdq_riu_mode", Locked<WriteByCpu>},
    {"cmdq_buf_mode", Locked<WriteIntoBuffers>},
    {"cmdq_ut", Locked<TestOwnQueue>},

    // The input.
    {"vif_pat_on", Locked<StartPattern>},
    {"fpga_vif", Locked<StartPattern>},
    {"vif_pat_off", Locked<StopPattern>},
    {"vif_mask_on", Locked<MaskVif>},
    {"vif_mask_off", Locked<UnmaskVif>},
    {"ispscl_y2b", Plain<SettleConverter>},
    {"yuv_pipe2", Plain<SettleYuvPipe>},

    // A test run.
    {"fpga_init", Plain<ResetTestAttributes>},
    {"fpga_imi", Plain<UseOnChipMemory>},
    {"fpga_hdr", Plain<UseHdr>},
    {"fpga_tie1", Plain<UseAckTie>},
    {"fpga_3dnr", Plain<UseDenoise>},
    {"fpga_rot", Plain<UseRotation>},
    {"fpga_open", Plain<OpenTestChannel>},
    {"fpga_close", Plain<CameraClose>},
    {"delay_100", Plain<Delay>},
    {"auto_ut_file_open", Plain<OpenReport>},
    {"auto_ut_file_close", Plain<CloseReport>},
    {"fpga_check_frame_start", Locked<ReportFrameStarts>},

    // Its frames.
    {"frame_buf", Locked<AllocateFrameBuffer>},
    {"fill_buf", Locked<FillFrameBuffer>},
    {"save_raw", Locked<SaveFrameBuffer>},
    {"rdma_config", Locked<FetchFrameBuffer>},
    {"rdma_trigger", Locked<TriggerFetch>},
    {"wdma_config", Locked<StoreIntoFrameBuffer>},
    {"isp_raw", Plain<CaptureRawFrame>},
    {"isp_dma", Plain<CapturePicture>},
    {"isp_dma_crop", Plain<CapturePanelPicture>},
    {"save_dma", Plain<SaveCapture>},
};

void Run(Tokeniser line) {
    const std::string_view word = line.Next().value_or("");
    const auto command = std::ranges::find(kCommands, word, &Command::word);
    if (command == std::end(kCommands)) {
        ISP_LOG_LIMITED(kIspLogError, "Invalid command %.*s!!\n", static_cast<int>(std::min(word.size(), kLongestWord)),
                        word.data());
        return;
    }
    const Guard guard(gToolLock);
    command->run(line);
}

}  // namespace

// Failures are only logged: the whole write counts as taken. Root may write any line as often as it likes, so the
// echo and the refusals go through the rate limit.
long ispmid_fwrite(CamFile*, const CamUserMemory* buffer, size_t size) {
    if (const UserText<kLongestLine> text(buffer, size); text) {
        ISP_LOG_LIMITED(kIspLogInfo, "[%s] CMD : %s\n", __func__, text.CStr());
        Run(Tokeniser(text.View()));
    } else {
        ISP_LOG_LIMITED(kIspLogError, "[%s] copy user data failed!!!\n", __func__);
    }
    return static_cast<long>(size);
}

}  // namespace vemo::ispmid
