#include "vcodec/drv/debug/ramlog.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "base/memory.h"
#include "base/sync.h"
#include "base/thread.h"
#include "vcodec/drv/debug/sysfs.h"
#include "vcodec/hal/device.h"

namespace vemo::vcodec {
namespace {

constexpr u32 kMagic = 0xAA55;
constexpr u32 kEndOfChain = 0xFFFFFFFF;
constexpr u32 kCopyTries = 3;
constexpr u32 kCopyPauseMs = 100;
constexpr u32 kPollMs = 300;
constexpr u32 kOrdinaryPriority = 50;

// Both addresses are the firmware's own.
struct LogHeader {
    u64 selfAddress;
    u64 recordBase;
    u32 writing;
    u32 length;
    u32 reserved1[2];
    u32 cursor;  // the oldest record, from recordBase
    u32 magic;
    u32 reserved2[2];
    u32 recordCount;
};
VEMO_ASSERT_OFFSET(LogHeader, recordCount, 48);

struct RecordHeader {
    s32 sequence;
    u32 length;  // with this header
    u32 next;
    u32 reserved;
};

struct State {
    std::span<const u8> live;
    Buffer<u8> saved;
    bool enabled = false;
    bool running = false;
    s32 lastPrinted = 0;
    Thread reader;
    SysfsDirectory ownDirectory;  // only when the codec has none
};

constinit Mutex gMutex;  // guards the state, and lives as long as the module
constinit Slot<State> gState;

LogHeader HeaderOf(std::span<const u8> area) {
    LogHeader header;
    ByteReader(area).Read(header);
    return header;
}

std::span<const u8> Source() {
    return !gState->live.empty() ? gState->live : gState->saved.Span();
}

// A private copy of the log. The firmware takes no lock, so a copy that overlapped one of its writes is made again.
class Snapshot {
public:
    // False when there is no log, or no memory.
    bool Take(const char* function) {
        Guard guard(gMutex);
        const size_t size = Source().size();
        if (size == 0) {
            return false;
        }
        _bytes = Buffer<u8>(size);
        if (!_bytes) {
            CamOsPrintf("%s alloc mem fail %d\n", function, static_cast<u32>(size));
            return false;
        }
        for (; _badCopies < kCopyTries && !CopyOnce(); ++_badCopies) {
            Unguard pause(gMutex);
            CamOsMsSleep(kCopyPauseMs);
        }
        return true;
    }

    bool Torn() const { return _badCopies == kCopyTries; }
    bool Valid() const {
        return !Torn() && _header.magic == kMagic && _header.recordCount != 0 && _header.length == _bytes.size();
    }

    void Complain() const {
        CamOsPrintf("print retry %d mag:%x log count:%d size: %d ram_length: %d\n", _badCopies, _header.magic,
                    _header.recordCount, static_cast<u32>(_bytes.size()), _header.length);
        CamOsHexdump(_bytes.data(), _bytes.size());
    }

    // Prints the records above `last`, or all without it. False at a record that is not sound.
    bool Walk(s32* last) const {
        u32 cursor = _header.cursor;
        for (size_t visited = 0; visited <= _bytes.size(); ++visited) {
            if (!RamlogPrintRecord(cursor, last)) {
                return false;
            }
            if (cursor == kEndOfChain) {
                return true;
            }
        }
        CamOsPrintf("err buf data\n");
        return true;
    }

private:
    bool CopyOnce() {
        const std::span<const u8> source = Source();
        if (source.size() != _bytes.size()) {
            return false;
        }
        std::ranges::copy(source, _bytes.begin());
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        const LogHeader after = HeaderOf(source);
        _header = HeaderOf(_bytes.Span());
        return _header.writing == 0 && _header.cursor == after.cursor && _header.recordCount == after.recordCount;
    }

    // Moves the cursor on to the next record.
    bool RamlogPrintRecord(u32& cursor, s32* last) const {
        const u64 offset = _header.recordBase - _header.selfAddress + cursor;
        ByteReader reader(_bytes.Span());
        RecordHeader record;
        if (offset == 0 || offset > _bytes.size() || !reader.Seek(offset) || !reader.Read(record) ||
            record.length <= sizeof record || static_cast<u32>(record.sequence) > _header.recordCount) {
            return false;
        }
        const std::span<const u8> text = reader.Bytes(record.length - sizeof record);
        if (!reader.Ok()) {
            return false;
        }
        if (last == nullptr || record.sequence > *last) {
            // The last byte stands for the terminator, whatever it holds.
            CamOsPrintf("%d:%.*s\n", record.sequence, static_cast<int>(text.size() - 1),
                        reinterpret_cast<const char*>(text.data()));
        }
        if (last != nullptr) {
            *last = std::max(*last, record.sequence);
        }
        cursor = record.next;
        return true;
    }

    Buffer<u8> _bytes;
    LogHeader _header{};
    u32 _badCopies = 0;
};

// Decided under the mutex, so that a write which switches the thread on again finds it either staying or gone.
bool KeepReading() {
    Guard guard(gMutex);
    gState->running = gState->enabled && !gState->saved;
    return gState->running;
}

void* RamlogHandler(void*) {
    while (KeepReading()) {
        Snapshot snapshot;
        if (snapshot.Take(__func__) && snapshot.Valid() && !snapshot.Walk(&gState->lastPrinted)) {
            CamOsPrintf("err buf data0\n");
            gState->lastPrinted = 0;
        }
        if (!snapshot.Torn()) {
            CamOsMsSleep(kPollMs);
        }
    }
    CamOsPrintf("ramlog thread exit!!!\n");
    return nullptr;
}

// The caller holds the mutex, which a thread that is no longer running does not take again.
void RamlogStartThread() {
    if (gState->running) {
        return;
    }
    gState->reader.Stop();
    gState->running = gState->reader.Start("ramlog", kOrdinaryPriority, RamlogHandler, nullptr);
    if (!gState->running) {
        CamOsPrintf("Fail to create Thread.\n");
    }
}

void ramlog_show(PageWriter&) {
    Snapshot snapshot;
    if (!snapshot.Take(__func__)) {
        return;
    }
    if (!snapshot.Valid()) {
        snapshot.Complain();
    } else if (!snapshot.Walk(nullptr)) {
        CamOsPrintf("buf data err\n");
    }
}

int ramlog_store(std::string_view) {
    Guard guard(gMutex);
    gState->enabled = !gState->enabled;
    if (gState->enabled && !gState->saved) {
        RamlogStartThread();
    }
    return 0;
}

constexpr Attribute ramlog_attr[] = {{"ramlog", 0600, ramlog_show, ramlog_store}};

void AddFile(State& state) {
    SysfsDirectory* directory = venc_sys();
    if (directory == nullptr && state.ownDirectory.Create("ram_log")) {
        directory = &state.ownDirectory;
    }
    if (directory != nullptr && !directory->Add(ramlog_attr)) {
        CamOsPrintf("create ramlog fail\n");
    }
}

}  // namespace

void create_ramlog() {
    if (!gState) {
        AddFile(gState.Emplace());
    }
    const VpuBuffer& area = Device().memory.vpu_ramlog_memory;
    Guard guard(gMutex);
    gState->enabled = false;
    gState->lastPrinted = 0;
    gState->live = {area.virt_addr, area.size};
    gState->saved = {};
}

void ramlog_release_mem() {
    Guard guard(gMutex);
    if (!gState || gState->live.empty()) {
        return;
    }
    const std::span<const u8> live = std::exchange(gState->live, {});
    gState->saved = Buffer<u8>(live.size());
    std::copy_n(live.begin(), gState->saved.size(), gState->saved.begin());
}

void RamlogForgetLiveArea() {
    Guard guard(gMutex);
    if (gState) {
        gState->live = {};
    }
}

void ramlog_release_sysfs() {
    if (!gState) {
        return;
    }
    gState->ownDirectory.Remove();
    {
        Guard guard(gMutex);
        gState->enabled = false;
    }
    gState->reader.Stop();
    gState.Reset();
}

}  // namespace vemo::vcodec
