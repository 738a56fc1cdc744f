#include "jpe/drv/internal_buffer.h"

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jops;

constexpr u32 kRequestedBytes = 4096;
constexpr u32 kRegionBytes = 256;
// The two dump regions, and a reserved one behind them.
constexpr u32 kRegionAlignments[] = {16, 16, 256};

}  // namespace

u32 InternalBuffer::Request() {
    _whole = {.size = kRequestedBytes};
    _regionSize = kRegionBytes;
    return _whole.size;
}

bool InternalBuffer::Carve(const MappedBuffer& buffer) {
    _whole = {};
    _dumps = {};
    if (buffer.size == 0) {
        _regionSize = 0;
        return true;
    }
    if (!Fits(buffer)) {
        return false;
    }
    _whole = buffer;
    u32 offset = 0;
    for (DumpRegion& region : _dumps) {
        region.memory = {buffer.data + offset, buffer.address + offset, _regionSize};
        offset += _regionSize;
    }
    return true;
}

bool InternalBuffer::Fits(const MappedBuffer& buffer) const {
    u32 used = 0;
    for (const u32 alignment : kRegionAlignments) {
        if (!IsAligned(buffer.address + used, alignment)) {
            VEN_ERROR(kLog, "Dump buf(%x) need %d align", buffer.address + used, alignment);
            return false;
        }
        used += _regionSize;
        if (used > buffer.size) {
            VEN_ERROR(kLog, "internal buf not enough");
            return false;
        }
    }
    return true;
}

DumpRegion* InternalBuffer::FreeDumpRegion() {
    for (DumpRegion& region : _dumps) {
        if (region.Exists() && !region.busy) {
            return &region;
        }
    }
    return nullptr;
}

}  // namespace vemo::jpe
