// The register accesses of one job, collected for a command queue.
#pragma once

#include <vemo/cmdq.h>

#include <array>
#include <span>

namespace vemo::jpe {

// Single commands, among them the polls, and then a batch of plain writes.
class CommandList {
public:
    static constexpr u32 kMostSingles = 896;
    static constexpr u32 kMostBatched = 128;

    struct Single {
        u32 address;
        u16 data;
        u16 pollMask;  // 0 for a write
    };

    void Clear() {
        _singleCount = 0;
        _pollCount = 0;
        _batchCount = 0;
        _batching = false;
    }
    // The writes from here on go into the batch, and there are no more polls.
    void BeginBatch() { _batching = true; }

    void AddWrite(u32 address, u16 data) {
        if (_batching) {
            _batch[_batchCount++] = {address, data};
        } else {
            _singles[_singleCount++] = {address, data, 0};
        }
    }
    void AddPoll(u32 address, u16 data, u16 mask) {
        _singles[_singleCount++] = {address, data, mask};
        ++_pollCount;
    }

    std::span<const Single> Singles() const { return {_singles.data(), _singleCount}; }
    std::span<const CmdqWrite> Batch() const { return {_batch.data(), _batchCount}; }
    u32 Count() const { return _singleCount + _batchCount; }
    u32 PollCount() const { return _pollCount; }

private:
    std::array<Single, kMostSingles> _singles;
    std::array<CmdqWrite, kMostBatched> _batch;
    u32 _singleCount = 0;
    u32 _pollCount = 0;
    u32 _batchCount = 0;
    bool _batching = false;
};

}  // namespace vemo::jpe
