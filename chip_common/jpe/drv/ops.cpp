// The configuration of a context's encoder, and its jobs.
#include "jpe/drv/ops.h"

#include "jpe/hal/job.h"

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jops;

constexpr s32 kHighestTunedQFactor = 99;
constexpr s32 kHighestBufferLevel = 16;

void TuneQFactor(u8& factor, s32 wanted) {
    if (wanted >= kLowestQuality && wanted <= kHighestTunedQFactor) {
        factor = static_cast<u8>(wanted);
    }
}

}  // namespace

Counted<JpeOpsCB> JpeOpsAcquire() {
    Counted<JpeOpsCB> ops = NewCounted<JpeOpsCB>();
    if (!ops) {
        VEN_ERROR(kLog, "%s, allc pJpeOps fial", __func__);
        return {};
    }
    ops->_markers = NewCounted<MarkerList>();
    if (!ops->_markers) {
        VEN_ERROR(kLog, "%s, allc header vir fial", __func__);
        return {};
    }
    ops->_program.commands = NewCounted<CommandList>();
    if (!ops->_program.commands) {
        VEN_ERROR(kLog, "%s, allc cmdq vir fial", __func__);
        return {};
    }
    return ops;
}

void JpeOpsCB::_SetConf(const SizeConfig& size) {
    _size = size;
    _headerDirty = true;
    _rateConfigChanged = true;
}

void JpeOpsCB::_SetConf(const QualityConfig& quality) {
    _quality = quality;
    if (quality.mode == RateMode::ConstantBitRate) {
        _quality.qFactor = 0;
    }
    _headerDirty = true;
    _rateConfigChanged = true;
}

void JpeOpsCB::_SetConf(const RestartConfig& restart) {
    _restart = restart;
    _headerDirty = true;
}

void JpeOpsCB::_SetConf(const HeaderModeConfig& mode) {
    _headerMode = mode;
    _headerDirty = true;
}

bool JpeOpsCB::_SetConf(const UserDataConfig& userData) {
    if (!_comment) {
        _comment = NewCounted<CommentBuffer>();
    }
    if (!_comment) {
        VEN_ERROR(kLog, "user data memory alloc fail ");
        return false;
    }
    _commentSize = WriteCommentSegment(userData.data, *_comment);
    _commentWritten = false;
    _headerDirty = true;
    return true;
}

void JpeOpsCB::Tune(const RateTuning& tuning) {
    TuneQFactor(_quality.qFactor, tuning.qFactor);
    TuneQFactor(_quality.minQFactor, tuning.minQFactor);
    TuneQFactor(_quality.maxQFactor, tuning.maxQFactor);
    if (tuning.bitRate > 0) {
        _quality.bitRate = tuning.bitRate;
    }
    if (tuning.initialDelayMs > 0) {
        _quality.initialDelayMs = static_cast<u32>(tuning.initialDelayMs);
    }
    if (tuning.bufferLevel >= 0 && tuning.bufferLevel <= kHighestBufferLevel) {
        _quality.bufferLevel = tuning.bufferLevel;
    }
    _rateConfigChanged = true;
}

s32 JpeOpsCB::_EncConf(u32 contextId) {
    const auto job = std::ranges::find(_jobs, false, &Job::inUse);
    if (job == _jobs.end()) {
        VEN_ERROR(kLog, "EncQueue not enough");
        return kFailed;
    }
    DumpRegion* dump = _internal.FreeDumpRegion();
    if (dump == nullptr) {
        VEN_ERROR(kLog, "dump reg buf not enough");
        return kFailed;
    }
    if (_input.mode == InputMode::Emi) {
        VEN_ERROR(kLog, "not support EMI mod, plz use ring mod");
        return kFailed;
    }

    // A region that is still empty at the end tells that the engine never finished.
    std::memset(dump->memory.data, 0, dump->memory.size);
    Flush(_flush, dump->memory.data, dump->memory.size);
    dump->busy = true;

    *job = {
        .inUse = true,
        .contextId = contextId,
        .inputMode = _input.mode,
        .lumaAddress = _input.luma,
        .outputAddress = _output.address,
        .headerSize = _headerSize,
        .bitstreamAddress = _output.address + _headerSize,
        .bitstreamSize = _output.size - _headerSize,
        .dump = dump,
        .flush = _flush,
    };
    _program.job = &*job;
    _program.queue = _queue.queue;
    _program.commands->Clear();
    hal::StageJob(_program.shadow, _size, _input, _restart, dump->memory.address);
    return kOk;
}

}  // namespace vemo::jpe
