#include "jpd/drv/feeder.h"

#include "base/memory.h"
#include "base/registers.h"

namespace vemo::jpd {
namespace {

// The words. Values are in two's complement, and a block's first word is its DC difference.
constexpr Bits kValue{0, 11};
constexpr Bits kZerosBefore{12, 15};
constexpr u32 kDcMark = 0x8000;
constexpr u32 kSixteenZeros = 0xF000;
constexpr u32 kEndOfBlock = 0x10000;
constexpr u32 kLongestRun = 16;

constexpr u32 kMostPolls = 1'000'002;

}  // namespace

bool Feeder::JPEG_load_next_row() {
    const Geometry& geometry = _instance.picture.geometry;
    const u32 columns = geometry.regionWidth / geometry.mcuPixels.across;
    for (u32 column = 0; column < columns; ++column) {
        if (!FeedMcu(column, column + 1 == columns && _row + 1 == geometry.mcus.down)) {
            return false;
        }
    }
    ++_row;
    return true;
}

bool Feeder::FeedMcu(u32 mcuColumn, bool isLast) {
    const Headers& headers = _instance.picture.headers;
    for (u32 component = 0; component < headers.componentCount; ++component) {
        const Extent sampling = headers.components[component].sampling;
        const Plane& plane = _device.coefficients.Of(component);
        for (u32 y = 0; y < sampling.down; ++y) {
            for (u32 x = 0; x < sampling.across; ++x) {
                const u32 column = mcuColumn * sampling.across + x;
                const u32 row = _row * sampling.down + y;
                // The last component has a single block.
                const bool isLastBlock = isLast && component + 1 == headers.componentCount;
                if (!_JPD_SwVldWriteBlock(component, plane.Dc(column, row), plane.Ac(column, row), isLastBlock)) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool Feeder::_JPD_SwVldWriteBlock(u32 component, s16 dc, const s16* ac, bool isLast) {
    constexpr u32 kFinal = jpeg::kBlockSize - 1;
    const s32 difference = dc - std::exchange(_lastDc[component], dc);
    if (!_JPD_SwVldPushWord(kDcMark | kValue.Put(difference))) {
        return false;
    }
    u32 previous = 0;
    for (u32 k = 1; k <= kFinal; ++k) {
        if (ac[k] == 0) {
            continue;
        }
        u32 zeros = k - std::exchange(previous, k) - 1;
        for (; zeros >= kLongestRun; zeros -= kLongestRun) {
            if (!_JPD_SwVldPushWord(kSixteenZeros)) {
                return false;
            }
        }
        if (!_JPD_SwVldPushWord(kZerosBefore.Put(zeros) | kValue.Put(ac[k]), isLast && k == kFinal)) {
            return false;
        }
    }
    return previous == kFinal || _JPD_SwVldPushWord(kEndOfBlock, isLast);
}

inline bool Feeder::_JPD_SwVldPushWord(u32 word, bool isLast) {
    std::memcpy(&_buffer[_filled], &word, sizeof word);
    _filled += sizeof word;
    return (_filled < _buffer.size() && !isLast) || HandOver(isLast);
}

bool Feeder::HandOver(bool isLast) {
    const Engine& engine = _device.engine;
    const u32 size = static_cast<u32>(_buffer.size());
    CamOsMemFlush(_buffer.data(), size);
    if (_start != nullptr) {
        std::exchange(_start, nullptr)(_instance, size);
    }
    KDrv_NJPD_SetEventFlag(engine, kBothHalvesRead);
    _device.eventsSeen.ClearBits(kBothHalvesRead);

    const bool needsBothHalves = std::exchange(_filled, 0) > size / 2;
    if (needsBothHalves) {
        KDrv_NJPD_SetMRC_Valid(engine, ReadHalf::First);
        CamOsUsDelay(kHalfSettleUs);
    }
    if (isLast) {
        KDrv_NJPD_ReadLastBuffer(engine);
    }
    KDrv_NJPD_SetMRC_Valid(engine, needsBothHalves ? ReadHalf::Second : ReadHalf::First);
    if (!needsBothHalves) {
        CamOsUsDelay(kHalfSettleUs);
    }
    return isLast || WaitUntilRead();
}

bool Feeder::WaitUntilRead() {
    for (u32 poll = 0; poll < kMostPolls; ++poll) {
        const u32 events = _device.Events();
        if ((events & kDataErrors) != 0) {
            break;
        }
        if ((events & kDecodeDone) != 0 || (events & kBothHalvesRead) == kBothHalvesRead) {
            return true;
        }
    }
    KDrv_NJPD_Rst(_device.engine);
    return false;
}

}  // namespace vemo::jpd
