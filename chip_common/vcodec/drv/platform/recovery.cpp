#include "vcodec/drv/platform/recovery.h"

#include "base/math.h"
#include "vcodec/drv/debug/ramlog.h"
#include "vcodec/drv/dec/channel.h"
#include "vcodec/drv/enc/channel.h"
#include "vcodec/drv/platform/firmware_loader.h"
#include "vcodec/drv/platform/platform_context.h"
#include "vcodec/hal/bridge.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Sys;

constexpr u32 kBothSides = 2;
constexpr u32 kHandlerWaitMs = 100;

enum class ResetStage { PreReset, Reload };
enum class ResetResult : s32 { Failed = -1, Done = 0, OtherSideBusy = 1, ChannelBusy = 2 };

bool HasChannels(const CodecDevice* device) {
    return device != nullptr && device->instanceCount != 0;
}

bool Listens(const CodecDevice* device) {
    return HasChannels(device) && device->eventCallback != nullptr;
}

// Answers the event as the listener has left it.
u32 SendEvent(const CodecDevice& device, u32 event) {
    CodecEventMsg message{event, nullptr};
    device.eventCallback(static_cast<s32>(device.venc_dev->irqNumber), &message);
    return message.event;
}

bool ChannelsStopped(const CodecDevice* device) {
    bool stopped = true;
    if (device != nullptr && device->side == Side::Encoder) {
        device->ForEachChannel<EncChannel>([&](const EncChannel& channel) {
            if (channel.state != EncState::Idle) {
                VEN_WARN(kLog, "venc ctx:%p %d state %d error for reset", &channel, channel.u8CtxId,
                         Raw(channel.state));
                stopped = false;
            }
        });
    } else if (device != nullptr) {
        device->ForEachChannel<DecChannel>([&](const DecChannel& channel) {
            if (channel.state != DecState::Created && channel.state != DecState::Stopped) {
                VEN_WARN(kLog, "vdec ctx %p %d state %d error for reset", &channel, channel.u8CtxId,
                         Raw(channel.state));
                stopped = false;
            }
        });
    }
    return stopped;
}

void ReportPicturesInFlight(const CodecDevice& device) {
    device.ForEachChannel<CodecChannel>([&](const CodecChannel& channel) {
        if (const FrameStatus status = channel.eStatus.Load(); status != FrameStatus::Idle) {
            VEN_WARN(kLog, "%s%p %d eStatus %d error for no handshake pre reset",
                     device.side == Side::Encoder ? "venc ctx:" : "vdec ctx ", &channel, channel.u8CtxId, Raw(status));
        }
    });
}

// Stops the VPU and frees the firmware's memory; the channels and their instances stay.
ResetResult StopFirmware(VencPlatformCtx& platform) {
    Device().recovering = true;
    WithdrawFirmwareInfo();
    BridgeIsolateVpu();
    if (!Retry(kHandlerWaitMs, ChannelAccess::NoneRunning, [] { CamOsMsSleep(1); })) {
        VEN_ERROR(kLog, "pre reset wait isr handler done tiemout");
        return ResetResult::ChannelBusy;
    }
    venc_clock_on(platform, true);
    RamlogForgetLiveArea();
    if (const RetCode result = VPU_DeInit(kCore); result != RETCODE_SUCCESS) {
        VEN_ERROR(kLog, "Failed to vpu deinit at %s, ret: 0x%08x.", __func__, result);
        return ResetResult::Failed;
    }
    return ResetResult::Done;
}

ResetResult PreReset(CodecDevice& device) {
    VencPlatformCtx& platform = *device.venc_dev;
    const CodecDevice* other = OtherDevice(device);
    if (++platform.preResets != kBothSides && Device().firmwareRunning && Listens(other)) {
        if (SendEvent(*other, VEMO_CODEC_EVENT_PRE_RESET) != VEMO_CODEC_EVENT_STOPPED) {
            return ResetResult::OtherSideBusy;
        }
        ReportPicturesInFlight(*other);
        Device().firmwareRunning = false;
    }
    const ResetResult stopped = StopFirmware(platform);
    if (stopped == ResetResult::Done && Listens(other)) {
        SendEvent(*other, VEMO_CODEC_EVENT_STOPPED);
    }
    return stopped;
}

ResetResult Reload(CodecDevice& device) {
    VencPlatformCtx& platform = *device.venc_dev;
    const CodecDevice* other = OtherDevice(device);
    const bool agreed = !Device().firmwareRunning;
    if (!ChannelsStopped(&device) || (agreed && !ChannelsStopped(other))) {
        return ResetResult::ChannelBusy;
    }
    if (++platform.reloads < kBothSides && !agreed && HasChannels(other)) {
        return ResetResult::OtherSideBusy;
    }

    // Without a pre-reset the old firmware still holds the device layer.
    if (Device().users != 0) {
        if (const ResetResult stopped = StopFirmware(platform); stopped != ResetResult::Done) {
            return stopped;
        }
    }
    venc_dev_init(&device);
    BridgeClearInterrupt();
    if (codec_dev_preset() != 0 || codec_load_firmware() < 0) {
        PrintFramed(kLog, ">>>>>>>>>>>>>>>>>>>>venc reload firmware fail<<<<<<<<<<<<<<<<<");
        return ResetResult::Failed;
    }
    PublishFirmwareInfo();
    if (Listens(other)) {
        SendEvent(*other, VEMO_CODEC_EVENT_RELOADED);
    }
    platform.preResets = 0;
    platform.reloads = 0;
    return ResetResult::Done;
}

ResetResult codec_dev_reset(CodecDevice& device, ResetStage stage) {
    if (!device.b_vpuInit || !BridgePresent(kLog)) {
        return ResetResult::Failed;
    }
    return stage == ResetStage::PreReset ? PreReset(device) : Reload(device);
}

// Takes the VPU through sleep, reset and wake-up, which its instances survive.
bool codec_dev_resume() {
    const bool resumed = VPU_SWReset(kCore, ResetMode::AfterSleep, nullptr) == RETCODE_SUCCESS;
    if (!resumed) {
        VEN_WARN(kLog, "vcpu recover fail");
    }
    for (const CodecDevice* device : BothDevices()) {
        if (device != nullptr && device->eventCallback != nullptr) {
            SendEvent(*device, VEMO_CODEC_EVENT_RESUMED);
        }
    }
    return resumed;
}

u32 Answer(Side side, const char* stage, const char* waitText, ResetResult result) {
    const bool waiting = result == ResetResult::OtherSideBusy;
    const bool done = result == ResetResult::Done;
    VEN_WARN(LogOf(side), "%s %s %s", NameOf(side), stage, done ? "succeed" : waiting ? waitText : "fail");
    if (waiting) {
        return VEMO_CODEC_RECOVERY_WAIT;
    }
    return done ? VEMO_CODEC_RECOVERY_DONE : VEMO_CODEC_RECOVERY_FAILED;
}

u32 Recover(CodecDevice& device, void (*afterReset)()) {
    const Side kind = std::exchange(device.pendingReset, Side::None);
    ++device.recoveries[Raw(kind)];
    if (kind == device.side && !Device().recovering) {
        return codec_dev_resume() ? VEMO_CODEC_RECOVERY_DONE : VEMO_CODEC_RECOVERY_FAILED;
    }
    const ResetResult result = codec_dev_reset(device, ResetStage::Reload);
    if (afterReset != nullptr && result != ResetResult::ChannelBusy) {
        afterReset();
    }
    return Answer(device.side, "recover", device.side == Side::Encoder ? "wait fb" : "wait cb", result);
}

}  // namespace

s32 PreResetCommand(Side side, CodecDevice* device, void* block) {
    if (device == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return WithBlock<CodecValueParam>(LogOf(side), block, [&](CodecValueParam& param) {
        VEN_WARN(LogOf(side), "%s pre reset", NameOf(side));
        Guard guard(g_codec_dev_mutex);
        param.value = Answer(side, "pre recover", "wait cb", codec_dev_reset(*device, ResetStage::PreReset));
        return VEMO_CODEC_OK;
    });
}

s32 RecoverCommand(Side side, CodecDevice* device, void* block, void (*afterReset)()) {
    if (device == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    return WithBlock<CodecValueParam>(LogOf(side), block, [&](CodecValueParam& param) {
        VEN_WARN(LogOf(side), "%s recover flag %d, Dev reset %d", NameOf(side), Raw(device->pendingReset),
                 Device().recovering);
        Guard guard(g_codec_dev_mutex);
        param.value = Recover(*device, afterReset);
        return VEMO_CODEC_OK;
    });
}

}  // namespace vemo::vcodec
