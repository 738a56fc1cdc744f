// A channel's work that is due at a given frame. A result reaches the sensor and the ISP at different frames, so that
// it shows in one and the same picture.
#pragma once

#include <array>
#include <cstring>

#include "base/memory.h"
#include "base/sync.h"

namespace vemo::ispmid {

enum WorkType : u32 {
    kSensorWork = 1,
    kIspWork = 2,
    kAeResultWork = 8,
};

// A copy of whatever record a callback needs.
class WorkArguments {
public:
    template <typename Record>
    static WorkArguments Of(const Record& record) {
        static_assert(sizeof record <= kBytes && std::is_trivially_copyable_v<Record>);
        WorkArguments arguments{};
        std::memcpy(arguments._bytes.data(), &record, sizeof record);
        return arguments;
    }

    template <typename Record>
    Record As() const {
        Record record;
        std::memcpy(&record, _bytes.data(), sizeof record);
        return record;
    }

private:
    static constexpr size_t kBytes = 68;
    std::array<u8, kBytes> _bytes;
};

using WorkCallback = void (*)(const WorkArguments& arguments);

struct IspMidWorkItem {
    u64 frame;  // at which it is due
    u32 delay;  // the frames between its making and that
    WorkType type;
    const char* tag;  // a literal
    WorkCallback callback;
    WorkArguments arguments;
    bool pending;
};

struct IspMidWorkList {
    Mutex lock;
    Buffer<IspMidWorkItem> items;
    u32 next = 0;
};

// A finished item stays in its slot until that is needed, and a replay runs it again.
enum class Replay : bool { No, Yes };

s32 IspMidWorkCreate(IspMidWorkList& list);
void IspMidWorkDestroy(IspMidWorkList& list);
s32 IspMidWorkFlush(IspMidWorkList& list);

// Replaces a pending item of the same frame, type and tag; in frame mode, a finished one too. -1 when the list is full.
s32 IspMidWorkAdd(IspMidWorkList& list, const IspMidWorkItem& item, bool frameMode);

// Runs the items of the WorkType bits that are due at `frame`, and drops those that are overdue. -1 when none ran.
s32 IspMidWorkExecute(IspMidWorkList& list, u64 frame, u32 types, Replay replay);

struct WalkBack {
    bool ran;
    u64 frame;  // where it stopped
};

// Replays the work of `frame` or, when there is none, that of the latest of the 16 frames before it. Never frame 0's.
WalkBack ReplayLatestWork(IspMidWorkList& list, u64 frame, u32 types);

}  // namespace vemo::ispmid
