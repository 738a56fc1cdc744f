// The commands and queries of the VPU's firmware. One is in flight at a time: each function writes its arguments,
// waits for the answer and judges it. The caller holds the core lock unless a function says otherwise.
#pragma once

#include <span>

#include "base/file.h"
#include "vcodec/hal/instance_pool.h"

namespace vemo::vcodec {

enum Command : u32 {
    INIT_VPU = 0x0001,
    WAKEUP_VPU = 0x0002,
    SLEEP_VPU = 0x0004,
    CREATE_INSTANCE = 0x0008,
    FLUSH_INSTANCE = 0x0010,
    DESTROY_INSTANCE = 0x0020,
    INIT_SEQ = 0x0040,
    SET_FRAMEBUF = 0x0080,
    DEC_PIC = 0x0100,
    ENC_PIC = 0x0100,
    ENC_SET_PARAM = 0x0200,
    UPDATE_VLC_INFO = 0x0800,
    QUERY = 0x4000,
    UPDATE_BS = 0x8000,
};

extern constinit std::array<VpuCoreAttr, 1> g_VpuCoreAttributes;

inline VpuCoreAttr& CoreAttributes() {
    return g_VpuCoreAttributes[kCore];
}

// What a boot tells the firmware about the platform around it.
struct BootSettings {
    u32 controlClockHz;
    bool uartEnabled;
};

// Provided by the platform driver.
BootSettings CurrentBootSettings();

// Starting and stopping. Image sizes count 16-bit units.

enum class ResetMode : u32 { AfterSleep = 0, Forced = 1, BeforeBoot = 2 };

// Reads the file from its position. May sleep, so it runs without the core lock, before any instance exists.
RetCode VfwVpuInit(u32 core, File& image, u32 units);
RetCode VfwVpuReInit(u32 core, std::span<u8> image);
RetCode VfwVpuSleepWake(u32 core, bool sleep, u32 units);
RetCode VfwVpuReset(u32 core, ResetMode mode);
void VfwClearCommandBlock();

// The core as a whole.

RetCode VfwReadCoreAttributes(u32 core);
RetCode VfwVpuGetVersion(u32 core, u32& version, u32& revision);
// Nonzero while the firmware runs.
u32 VfwVpuIsInit(u32 core);
u32 VfwVpuIsBusy(u32 core);
constexpr u32 VfwVpuGetProductId() {
    return kProductId;
}
RetCode VfwVpuClearInterrupt(u32 core, u32 mask);
// The reason bits, or -1.
s32 VfwVpuWaitInterrupt(const VpuCodecInstance& instance, s32 timeoutMs);
// Requests of the debug node, which take the core lock themselves and always answer 0.
RetCode VfwVpuFlush(u32 core);
RetCode VfwVpuQueryStatus(u32 core);

// Any instance.

RetCode VfwVpuGetBwReport(const VpuCodecInstance& instance, BandwidthReport& report);
RetCode VfwVpuGetDebugInfo(const VpuCodecInstance& instance, u32& word);

// Decoder instances.

RetCode VfwVpuBuildUpDecParam(VpuCodecInstance& instance, const VpuDecOpenParam& open);
RetCode VfwVpuDecInitSeq(VpuCodecInstance& instance);
RetCode VfwVpuDecGetSeqInfo(VpuCodecInstance& instance, VpuDecSeqInfo& sequence);
RetCode VfwVpuDecRegisterFramebuffer(VpuCodecInstance& instance, std::span<const VpuFrameBuffer> frames, MapType map);
RetCode VfwUpdateLinearInfo(VpuCodecInstance& instance, const VpuDecParam& param);
RetCode VfwVpuDecode(VpuCodecInstance& instance, const VpuDecParam& param);
RetCode VfwVpuDecGetResult(VpuCodecInstance& instance, VpuDecOutputInfo& result);
RetCode VfwVpuDecFlush(VpuCodecInstance& instance);
RetCode VfwVpuDecFiniSeq(VpuCodecInstance& instance);
RetCode VfwVpuDecSetBitstreamFlag(VpuCodecInstance& instance, bool endOfStream, bool explicitEnd);
RetCode VfwVpuDecGetVlcInfo(VpuCodecInstance& instance, VlcInfo& vlc);
RetCode VfwVpuDecUpdateVlcInfo(VpuCodecInstance& instance, const VlcInfo& vlc);
RetCode VfwDecClrDispFlag(VpuCodecInstance& instance, u32 index);
RetCode VfwDecSetDispFlag(VpuCodecInstance& instance, u32 index);
RetCode VfwVpuDecGetRdPtr(VpuCodecInstance& instance, BusAddr& pointer);
RetCode VfwVpuDecSetRdPtr(VpuCodecInstance& instance, BusAddr pointer);
// As the last result or display-flag query left them.
u32 VfwDecDisplayFlags();

// The smallest size that a picture can be scaled to.
PictureSize MinScaledSize(PictureSize picture);

// Encoder instances.

constexpr u32 kEncCommandSubFrameState = 65;

RetCode VfwVpuBuildUpEncParam(VpuCodecInstance& instance, const VpuEncOpenParam& config);
RetCode VfwVpuEncInitSeq(VpuCodecInstance& instance);
RetCode VfwVpuEncGetSeqInfo(VpuCodecInstance& instance, VpuEncSeqInfo& sequence);
RetCode VfwVpuEncRegisterFramebuffer(VpuCodecInstance& instance, std::span<const VpuFrameBuffer> frames, MapType map);
RetCode VfwVpuEncode(VpuCodecInstance& instance, const VpuEncParam& param);
RetCode VfwVpuEncGetResult(VpuCodecInstance& instance, VpuEncOutputInfo& result);
RetCode VfwVpuEncFiniSeq(VpuCodecInstance& instance);
RetCode VfwVpuEncUpdateBS(VpuCodecInstance& instance);
RetCode VfwVpuEncGetRdWrPtr(VpuCodecInstance& instance, BusAddr& read, BusAddr& write);
RetCode VfwVpuGetSrcBufFlag(VpuCodecInstance& instance, u32& flags);
RetCode VfwVpuEncGiveCommand(VpuCodecInstance& instance, u32 command, const SubFrameState* state);
// These two take the core lock themselves.
RetCode VfwVpuEncGetHeader(VpuCodecInstance& instance, const VpuEncHeaderParam& header);
RetCode VfwVpuEncParaChange(VpuCodecInstance& instance, const VpuEncChangeParam& change);

// The registers that hold an encoder's bitstream pointers between commands.
void VfwEncStoreReadPointer(BusAddr pointer);
void VfwEncStoreWritePointer(BusAddr pointer);
BusAddr VfwEncLoadReadPointer();
BusAddr VfwEncLoadWritePointer();

}  // namespace vemo::vcodec
