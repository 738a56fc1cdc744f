// The quality of each picture, and the tables and the header that follow from it.
#include "jpe/drv/ops.h"
#include "vcodec/fixed_math.h"

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jops;

constexpr u8 kUnscaled = 0;
constexpr u32 kBitsPerByte = 8;

constexpr u32 ScalePercent(u32 quality) {
    if (quality == kUnscaled) {
        return 100;
    }
    return quality < 50 ? 5000 / quality : 200 - 2 * quality;
}

void Scale(const jpeg::BlockOfBytes& base, u32 percent, jpeg::BlockOfBytes& scaled) {
    std::ranges::transform(base, scaled.begin(), [percent](u8 step) {
        return static_cast<u8>(vcodec::uClip3(1, 255, (step * percent + 50) / 100));
    });
}

// The smallest payload of at least `least` bytes whose segment makes the header end on the engine's alignment.
constexpr u32 PaddingBytes(u32 headerSize, u32 least) {
    const u32 unpadded = headerSize + kSegmentHeadBytes;
    return AlignUp(unpadded + least, kOutputAlignment) - unpadded;
}

}  // namespace

s32 JpeOpsCB::_EncBuff() {
    if (_quality.mode == RateMode::FixedQuality) {
        SettleQuality(_quality.qFactor);
    } else if (UpdateRateControl()) {
        SettleQuality(kQpPlusQuality - jpe_enc_rc_pic_init(_rateControl).qp);
    } else {
        return kFailed;
    }

    if (_headerMode.onlyAfterChange != 0 && !_headerDirty) {
        _headerSize = 0;
        return kOk;
    }
    if (drv_jpegenc_encoder_HwJpegMarkerInit() != kOk) {
        VEN_ERROR(kLog, "drv_jpegenc_encoder_HwJpegMarkerInit fail");
        return kFailed;
    }
    _headerDirty = false;
    _commentWritten = true;
    return kOk;
}

// A change of configuration that leaves the rate control's parameters as they are does not restart it.
bool JpeOpsCB::UpdateRateControl() {
    if (!_rateConfigChanged) {
        return true;
    }
    const JpeEncRcSeq wanted{
        .width = _size.crop.width,
        .height = _size.crop.height,
        .frameRateNumerator = static_cast<u16>(_quality.frameRateNumerator),
        .frameRateDenominator = static_cast<u16>(_quality.frameRateDenominator),
        .initialDelayMs = _quality.initialDelayMs,
        .bitRate = _quality.bitRate,
        .initialQp = _quality.qFactor,
        .minQp = static_cast<u8>(kQpPlusQuality - _quality.maxQFactor),
        .maxQp = static_cast<u8>(kQpPlusQuality - _quality.minQFactor),
    };
    if (wanted.frameRateNumerator == 0) {
        VEN_ERROR(kLog, "cbr needs a frame rate, not %u/%u", _quality.frameRateNumerator,
                  _quality.frameRateDenominator);
        return false;
    }
    _rateConfigChanged = false;
    if (wanted == _sequence && _quality.bufferLevel == _sequenceBufferLevel) {
        return true;
    }

    _sequence = wanted;
    _sequenceBufferLevel = _quality.bufferLevel;
    VEN_INFO(kLog,
             "setcfg rc initial_delay:%d, bitrate:%d, qp:%d, maxqp:%d, minqp:%d, width:%d, height:%d, rate_den:%d, "
             "rate_num:%d buf_level:%d",
             wanted.initialDelayMs, wanted.bitRate, wanted.initialQp, wanted.maxQp, wanted.minQp, wanted.width,
             wanted.height, wanted.frameRateDenominator, wanted.frameRateNumerator, _sequenceBufferLevel);
    jpe_enc_rc_init(_rateControl);
    jpe_enc_rc_seq_init(_rateControl, _sequence, _sequenceBufferLevel, kResetBucket);
    return true;
}

void JpeOpsCB::SettleQuality(s32 wanted) {
    u8 quality = kUnscaled;
    if (wanted != kUnscaled) {
        const s32 step = std::exchange(_step.step, 0);
        _headerDirty |= step != 0;
        quality = static_cast<u8>(vcodec::iClip3(kLowestQuality, kHighestQuality, wanted - step));
    }
    _headerDirty |= quality != _currentQuality;
    _currentQuality = quality;

    // The engine's tables change only together with the header's.
    if (_headerDirty) {
        Scale(_quality.tables.luma, ScalePercent(quality), _program.tables.luma);
        Scale(_quality.tables.chroma, ScalePercent(quality), _program.tables.chroma);
    }
}

s32 JpeOpsCB::drv_jpegenc_encoder_HwJpegMarkerInit() {
    if (_headerDirty && !BuildHeader()) {
        return kFailed;
    }
    const u32 size = drv_jpegenc_marker_size(*_markers);
    if (size + kOutputAlignment > _output.size) {
        VEN_ERROR(kLog, "%s no enough outbuf for jpeg header; header size:%d; outbug size:%d ", __func__, size,
                  _output.size);
        return kFailed;
    }
    _headerSize = drv_jpegenc_marker_dump(*_markers, _output.data);
    Flush(_flush, _output.data, _headerSize);
    VEN_DEBUG(kLog, "Out %s() Total header size is %d", __func__, _headerSize);
    return kOk;
}

// Every output buffer starts on the engine's alignment, so one padding serves them all.
bool JpeOpsCB::BuildHeader() {
    const HeaderContents contents{
        .size = _size,
        .tables = _program.tables,
        .restartInterval = static_cast<u16>(_restart.macroblocks),
        .comment = _comment ? std::span(*_comment).first(_commentSize) : std::span<u8>(),
    };
    drv_jpegenc_marker_init(*_markers);
    if (!drv_jpegenc_marker_create_baseline(*_markers, contents)) {
        return false;
    }

    // At a constant bit rate the padding opens with the quality, as a little-endian word.
    const bool carriesQuality = _quality.mode == RateMode::ConstantBitRate;
    const u32 padding = PaddingBytes(drv_jpegenc_marker_size(*_markers), carriesQuality ? sizeof(u32) : 1);
    VEN_DEBUG(kLog, "In %s() Dummy app 15 size is %d", __func__, padding);
    const std::span<u8> payload = drv_jpegenc_marker_create_app_n(*_markers, jpeg::kApp15, padding);
    if (payload.empty()) {
        return false;
    }
    if (carriesQuality) {
        payload.front() = _currentQuality;
    }
    return true;
}

void JpeOpsCB::_EncDone(u32 bytes) {
    _lastPictureBits = Saturate<u32>(u64{bytes} * kBitsPerByte);
    ++_pictureCount;
    if (_quality.mode == RateMode::ConstantBitRate) {
        jpe_enc_rc_pic_end(_rateControl, kQpPlusQuality - _currentQuality, _lastPictureBits);
    }
    // A comment that came after this picture was fired waits for the next.
    if (_commentSize != 0 && _commentWritten) {
        _commentSize = 0;
        _headerDirty = true;
    }
}

}  // namespace vemo::jpe
