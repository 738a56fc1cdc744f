// Routes a request by its id: to the algorithm interface, to the camera core's tables, or to a word of the channel.
#include "ispmid/drv/dispatcher.h"

#include <vemo/algo_if.h>

#include <algorithm>

#include "ispmid/drv/handler.h"
#include "ispmid/drv/request/core_requests.h"

namespace vemo::ispmid {
namespace {

struct IdRange {
    u32 first;
    u32 last;

    constexpr bool Has(u32 id) const { return id >= first && id <= last; }
};

constexpr IdRange kAlgorithmIds{0x1000, 0x1FFF};
constexpr IdRange kAeIds{0x1400, 0x17FF};
constexpr IdRange kAwbIds{0x1800, 0x1BFF};
constexpr IdRange kAfIds{0x1C00, 0x1FFF};
constexpr IdRange kCalibrationIds{0x2400, 0x2DFF};

constexpr u32 kLatestAwbRelaxFrame = 100;

enum class Direction : bool { Set, Get };

struct Request {
    Direction direction;
    u32 channel;
    u32 id;
    u32 size;
    void* payload;

    bool IsSet() const { return direction == Direction::Set; }
    bool NeedsChannel() const { return id != (IsSet() ? kRequestCustom3A : kRequestIspRoot); }
};

constinit IspCmdFilter gFilter{};

bool HasContextsFor(const ChData& data, u32 id) {
    return data.iq.context && (data.ae.context || !kAeIds.Has(id)) && (data.awb.context || !kAwbIds.Has(id));
}

s32 ServeInAlgorithm(const Request& request, ChData& data) {
    if (request.IsSet() && g_nIspSkipFuncFlag.Has(kSkipAlgorithmRequests)) {
        return kRequestDone;
    }
    const auto entry = request.IsSet() ? DrvAlgo_IF_ApiSet : DrvAlgo_IF_ApiGet;
    const s32 result = entry(request.id, data.ae.context.Get(), data.awb.context.Get(), nullptr, data.iq.context.Get(),
                             request.size, request.payload);

    // No channel runs the focus algorithm, but stored tuning sets hold its records and must still load.
    return kAfIds.Has(request.id) && result == ALGO_IF_NO_CONTEXT ? kRequestDone : result;
}

u32* ChannelWord(ChData& data, u32 id) {
    switch (id) {
    case kRequestAeDebug:
        return &data.ae.control.mask;
    case kRequestAwbDebug:
        return &data.awb.control.debugLevel;
    case kRequestAwbRelaxFrame:
        return &data.cadence.awbRelaxFrame;
    case kRequestUserWord:
        return &data.userWord;
    default:
        return nullptr;
    }
}

s32 ServeWord(const Request& request, u32& word) {
    if (request.size < sizeof word) {
        return kRequestBadSize;
    }
    if (request.payload == nullptr) {
        return kRequestNoData;
    }
    if (!request.IsSet()) {
        std::memcpy(request.payload, &word, sizeof word);
        return kRequestDone;
    }
    std::memcpy(&word, request.payload, sizeof word);
    if (request.id == kRequestAwbRelaxFrame) {
        word = std::min(word, kLatestAwbRelaxFrame);
    }
    return kRequestDone;
}

s32 ServeInCore(const Request& request) {
    const std::span<const CoreRequest> table = request.IsSet() ? CoreSetRequests() : CoreGetRequests();
    const auto row = std::ranges::find_if(table, [&](const CoreRequest& each) { return each.id == request.id; });
    if (row == table.end()) {
        if (request.IsSet()) {
            ISP_ERROR("[ERROR - ISP API SET] Not support - Ctrl ID = %d\n", request.id);
        } else {
            ISP_ERROR("[ERROR - ISP API GET] Not support - Ctrl ID = %d\n", request.id);
        }
        return kRequestBadId;
    }
    if (request.size != row->size) {
        if (row->tag != nullptr) {
            ISP_ERROR("[ERROR - ISP API %s] Structure size not match (correct,input) = (%5d,%5d)\n", row->tag,
                      row->size, request.size);
        }
        return kRequestBadSize;
    }
    return row->run(request.channel, request.payload);
}

s32 Serve(const Request& request, const char* caller) {
    if (const IspCmdFilter::Function filter = request.IsSet() ? gFilter.set : gFilter.get) {
        const s32 result = filter(request.channel, request.id, request.size, request.payload);
        if (result != kRequestBadId) {
            return result;
        }
    }

    const CoreLock lock;
    if (!request.NeedsChannel()) {
        return ServeInCore(request);
    }
    ChData* data = FindOpenChannel(request.channel);
    if (data == nullptr) {
        // This one is how a caller waits for a channel to come up.
        const bool polling = !request.IsSet() && request.id == ALGO_ID_IQ_ParaInitStatus;
        if (!polling) {
            ISP_ERROR("[%s][ERROR - ISP channel [%d] have NOT been created.\n", caller, request.channel);
        }
        return kRequestNoChannel;
    }
    if (!HasContextsFor(*data, request.id)) {
        return kRequestNoChannel;
    }

    if (kAlgorithmIds.Has(request.id) || kCalibrationIds.Has(request.id)) {
        return ServeInAlgorithm(request, *data);
    }
    u32* word = ChannelWord(*data, request.id);
    return word != nullptr ? ServeWord(request, *word) : ServeInCore(request);
}

}  // namespace

s32 KX_CAM_IspApiSet(u32, u32 channel, u32 id, u32 size, void* payload) {
    return Serve({Direction::Set, channel, id, size, payload}, __func__);
}

s32 KX_CAM_IspApiGet(u32, u32 channel, u32 id, u32 size, void* payload) {
    return Serve({Direction::Get, channel, id, size, payload}, __func__);
}

s32 KX_CAM_RegIspCmdFilter(const IspCmdFilter& filter) {
    gFilter = filter;
    return kRequestDone;
}

}  // namespace vemo::ispmid
