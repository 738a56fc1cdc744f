// A picture on its way through the engine.
#pragma once

#include "jpe/drv/internal_buffer.h"

namespace vemo::jpe {

// A context owns its jobs. While one is in a queue of the engine's, that engine's lock guards it.
struct Job {
    bool inUse;
    bool drop;
    // The job has the engine to itself, and whoever collects it opens the device's fire lock.
    bool holdsFireLock;
    u8 number;
    u32 contextId;
    InputMode inputMode;
    u32 lumaAddress;
    u32 outputAddress;
    u32 headerSize;
    // Where the engine writes: behind the header, or into the buffer that was added last.
    u32 bitstreamAddress;
    u32 bitstreamSize;
    // In the buffers that have filled up so far, header included.
    u32 accumulatedBytes;
    DumpRegion* dump;
    CodecFlushFunction flush;

    // The size of the piece that `scanBytes` make, which in the first buffer has the header in front.
    u32 PieceSize(u32 scanBytes) const { return scanBytes + (accumulatedBytes == 0 ? headerSize : 0); }
    u32 PieceAddress() const {
        return bitstreamAddress == outputAddress + headerSize ? outputAddress : bitstreamAddress;
    }

    void Free() {
        dump->busy = false;
        inUse = false;
    }
};

// Oldest first. It has room for all the jobs there are.
class JobQueue {
public:
    Job* const* begin() const { return _jobs.data(); }
    Job* const* end() const { return _jobs.data() + _count; }
    u32 Count() const { return _count; }
    bool IsEmpty() const { return _count == 0; }

    void Append(Job& job) { _jobs[_count++] = &job; }
    template <typename Predicate>
    void RemoveIf(Predicate predicate) {
        _count = static_cast<u32>(std::remove_if(_jobs.data(), _jobs.data() + _count, predicate) - _jobs.data());
    }
    void Remove(const Job& job) {
        RemoveIf([&](const Job* other) { return other == &job; });
    }

    Job* FirstOf(u32 contextId) const {
        const auto found = std::ranges::find(*this, contextId, &Job::contextId);
        return found != end() ? *found : nullptr;
    }
    u32 CountOf(u32 contextId) const { return static_cast<u32>(std::ranges::count(*this, contextId, &Job::contextId)); }

private:
    std::array<Job*, kMostContexts * kJobsPerContext> _jobs{};
    u32 _count = 0;
};

}  // namespace vemo::jpe
