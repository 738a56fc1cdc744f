#include "ispmid/drv/frame_meta.h"

#include "base/math.h"
#include "base/time.h"
#include "ispmid/drv/handler.h"

namespace vemo::ispmid {
namespace {

// The exposure of the frame that is leaving now was planned this many frames ago.
constexpr u32 kExposureAgeFrames = 3;

u32 MetaSlotOf(const ChData& data) {
    return static_cast<u32>(data.frameCount) % kFrameMetaSlots;
}

}  // namespace

void CameraIsp_SaveFrameMetaDataInfoToPool(ChData& data) {
    FrameHistory& history = data.history;
    const u32 length = history.entries.size();
    const AeExposureValues& exposure = data.ae.result.longExposure;
    history.index = static_cast<u32>(data.frameCount) % length;
    history.entries[history.index] = {{exposure.shutterUs, exposure.sensorGain, data.awb.result.colorTemp},
                                      DrvIsp_GetVpeCmdqFenceId()};

    const CameraFrameMeta& planned = history.entries[(history.index + length - kExposureAgeFrames) % length].meta;
    gCore.frameMeta[MetaSlotOf(data)] = {planned.shutterUs, planned.sensorGain, data.awb.result.colorTemp};
}

s32 SetNextFramePts(const CameraFramePts* pts) {
    const ChData* data = FindOpenChannel(gCore.currentChannel);
    if (data == nullptr || pts == nullptr) {
        ISP_ERROR("[%s] pChData: %p, ptSetFramePts: %p\n", "CameraIsp_SetNextFramePTS", static_cast<const void*>(data),
                  static_cast<const void*>(pts));
        return kFailed;
    }
    // A time stamp that is given again keeps its entry.
    if (gCore.timeStamps[gCore.timeStampIndex].timeStamp != pts->timeStamp) {
        gCore.timeStampIndex = (gCore.timeStampIndex + 1) % gCore.timeStamps.size();
    }
    gCore.timeStamps[gCore.timeStampIndex] = {pts->timeStamp, MetaSlotOf(*data)};
    return kOk;
}

s32 CameraIsp_GetFrameMetaDataInfo(u32 channel, CameraFrameMetaRequest* request) {
    if (channel >= kCameraChannels || request == nullptr) {
        ISP_ERROR("%s, ch:%u data:NULL\n", __func__, channel);
        return kFailed;
    }
    const auto entry = std::ranges::find(gCore.timeStamps, request->timeStamp, &FrameTimeStamp::timeStamp);
    if (entry == gCore.timeStamps.end()) {
        return kFailed;
    }
    request->meta = gCore.frameMeta[entry->metaSlot];
    return kOk;
}

void CameraIsp_UpdateFPS(ChData& data) {
    FrameRateMeter& rate = data.rate;
    const auto nowMs = static_cast<u32>(CameraGetCurTime(kMilliseconds));
    ++rate.submissions;
    rate.intervalMs = nowMs - std::exchange(rate.lastSubmissionMs, nowMs);

    const bool measuring =
        rate.windowStartMs != 0 && nowMs >= rate.windowStartMs && rate.submissions >= rate.windowStartCount;
    if (measuring) {
        const u32 elapsedMs = nowMs - rate.windowStartMs;
        if (elapsedMs < kMsPerSecond) {
            return;
        }
        rate.framesPerSecond = kMsPerSecond * (rate.submissions - rate.windowStartCount) / elapsedMs;
    }
    rate.windowStartCount = rate.windowStartMs != 0 ? rate.submissions : 0;
    rate.windowStartMs = nowMs;
}

u64 CameraGetCurTime(u32 unit) {
    const CamOsTimespec now = MonotonicTime();
    switch (unit) {
    case kSeconds:
        return now.seconds;
    case kMilliseconds:
        return u64{now.seconds} * kMsPerSecond + now.nanoseconds / kNsPerMs;
    case kMicroseconds:
        return ToUs(now);
    case kNanoseconds:
        return ToNs(now);
    default:
        return 0;
    }
}

void CameraTimeDiff(u32 start, TimeStatistics& statistics, u32 unit) {
    statistics.now = static_cast<u32>(CameraGetCurTime(unit));
    const u32 elapsed = statistics.last = statistics.now - start;
    const u32 count = statistics.count++;
    statistics.least = count != 0 ? std::min(statistics.least, elapsed) : elapsed;
    statistics.most = std::max(statistics.most, elapsed);
    statistics.mean = static_cast<u32>(DivU64(u64{statistics.mean} * count + elapsed, u64{count} + 1));
}

}  // namespace vemo::ispmid
