// The encoder of one context: its configuration, and all that turns it into a header and a job.
#pragma once

#include "jpe/drv/job.h"
#include "jpe/drv/markers.h"
#include "jpe/hal/shadow.h"
#include "jpe/rc/rate_control.h"

namespace vemo::jpe {

constexpr u32 kLongestUserData = 1024;

// A job that is ready to fire. Only a fire changes this or what it points to.
struct JobProgram {
    Job* job;
    CmdqInterface* queue;
    Counted<CommandList> commands;
    QuantTables tables;
    Shadow shadow;
};

// What /sys/jpeg/jpe_rc changes. A value that is out of range changes nothing.
struct RateTuning {
    u32 bitRate;
    s32 initialDelayMs;
    s32 qFactor;
    s32 minQFactor;
    s32 maxQFactor;
    s32 bufferLevel = -1;
};

// The context's lock guards all of it.
class JpeOpsCB : Pinned {
public:
    friend Counted<JpeOpsCB> JpeOpsAcquire();

    // The record's type says what is set or read. Only those that answer can fail.
    void _SetConf(const InputConfig& input) { _input = input; }
    void _SetConf(const OutputConfig& output) { _output = output.buffer; }
    void _SetConf(const QueueConfig& queue) { _queue = queue; }
    void _SetConf(const QualityStepConfig& step) { _step = step; }
    void _SetConf(const FlushConfig& flush) { _flush = flush.flush; }
    void _SetConf(const SizeConfig& size);
    void _SetConf(const QualityConfig& quality);
    void _SetConf(const RestartConfig& restart);
    void _SetConf(const HeaderModeConfig& mode);
    [[nodiscard]] bool _SetConf(const UserDataConfig& userData);
    [[nodiscard]] bool _SetConf(const InternalBufferConfig& internal) { return _internal.Carve(internal.buffer); }

    void _GetConf(QueueConfig& queue) const { queue = _queue; }
    void _GetConf(QualityStepConfig& step) const { step = _step; }
    void _GetConf(SizeConfig& size) const { size = _size; }
    void _GetConf(QualityConfig& quality) const { quality = _quality; }
    void _GetConf(RestartConfig& restart) const { restart = _restart; }
    void _GetConf(HeaderModeConfig& mode) const { mode = _headerMode; }
    void _GetConf(InternalBufferConfig& internal) const { internal = {_internal.Whole()}; }
    void _GetConf(InternalBufferNeed& need) { need = {_internal.Request()}; }

    void Tune(const RateTuning& tuning);

    // Settles the next picture's quality and writes its header.
    s32 _EncBuff();
    // Takes a job for that picture and works out its register values.
    s32 _EncConf(u32 contextId);
    JobProgram& _JpeJob() { return _program; }
    // After a fire that failed: the header has reached nobody.
    void RepeatHeader() { _headerDirty = true; }
    // Learns from a picture that has been collected.
    void _EncDone(u32 bytes);

    // For the nodes.
    const SizeConfig& Size() const { return _size; }
    const InputConfig& Input() const { return _input; }
    const QualityConfig& Quality() const { return _quality; }
    const JpeEncRcSeq& RateSequence() const { return _sequence; }
    const CmdqInterface* Queue() const { return _queue.queue; }
    u32 CurrentQuality() const { return _currentQuality; }
    u32 PictureCount() const { return _pictureCount; }
    u32 LastPictureBits() const { return _lastPictureBits; }

private:
    using CommentBuffer = std::array<u8, kSegmentHeadBytes + 2 * kLongestUserData>;

    [[nodiscard]] bool UpdateRateControl();
    void SettleQuality(s32 wanted);
    s32 drv_jpegenc_encoder_HwJpegMarkerInit();
    [[nodiscard]] bool BuildHeader();

    InputConfig _input{};
    MappedBuffer _output{};
    QueueConfig _queue{};
    InternalBuffer _internal;
    SizeConfig _size{};
    QualityConfig _quality;
    QualityStepConfig _step{};
    RestartConfig _restart{};
    HeaderModeConfig _headerMode{};
    CodecFlushFunction _flush = nullptr;

    Counted<MarkerList> _markers;
    Counted<CommentBuffer> _comment;
    u32 _commentSize = 0;
    bool _commentWritten = false;
    bool _headerDirty = true;
    u32 _headerSize = 0;
    u8 _currentQuality = 0;

    JpeEncRc _rateControl{};
    // What the rate control was last set up with.
    JpeEncRcSeq _sequence{};
    s32 _sequenceBufferLevel = 0;
    bool _rateConfigChanged = false;
    u32 _lastPictureBits = 0;
    u32 _pictureCount = 0;

    std::array<Job, kJobsPerContext> _jobs{};
    JobProgram _program{};
};

// Empty without memory.
Counted<JpeOpsCB> JpeOpsAcquire();

}  // namespace vemo::jpe
