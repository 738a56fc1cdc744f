#include "disp/os.h"

#include "base/time.h"
#include "base/tokeniser.h"
#include "disp/debug.h"
#include "disp/hal/records.h"

namespace vemo::disp {
namespace {

constinit DeviceNode gpDispDeviceNode;
constinit Slot<std::array<Clock, kClockCount>> gClocks;  // while there is a node

// Visits the node's clocks in order, and stops at the first that cannot be had.
template <typename Visit>
bool ForEachClock(Visit visit, Caller caller = {}) {
    for (u32 index = 0; index < kClockCount; ++index) {
        Clock& clock = (*gClocks)[index];
        if (!clock && !clock.Acquire(gpDispDeviceNode, index)) {
            VEMO_ERROR_AS(caller, "%s %d, Fail to get [Disp] %s\n", gpDispDeviceNode.ClockName(index));
            return false;
        }
        visit(index, clock, caller);
    }
    return true;
}

}  // namespace

bool DrvDispOsSetDeviceNode(DeviceNode node) {
    if (!node) {
        gClocks.Reset();
    } else if (node.Native() != gpDispDeviceNode.Native()) {
        gClocks.Emplace();
    }
    gpDispDeviceNode = node;
    return static_cast<bool>(node);
}

bool DrvDispOsSetClkOn(std::span<const bool> running, std::span<const u32> rates) {
    if (!gpDispDeviceNode || rates.size() != kClockCount) {
        DISP_ERROR("%s %d, Param Null, DeviceNode:%x, ClkRate:%x, ClkSize:%zu\n",
                   AddressBits(gpDispDeviceNode.Native()), AddressBits(rates.data()), rates.size());
        return false;
    }
    const u32 clockCount = gpDispDeviceNode.ClockCount();
    DISP_TRACE(kTraceClock, "%s %d num_parents:%d \n", clockCount);
    for (u32 index = 0; index < kClockCount; ++index) {
        DISP_TRACE(kTraceClock, "%s %d, CLK_%d En:%d, Rate:%d\n", index, running[index], rates[index]);
    }
    if (clockCount != kClockCount) {
        DISP_ERROR("%s %d, num_parents %d != %d\n", clockCount, kClockCount);
        return false;
    }
    return ForEachClock([&](u32 index, Clock& clock, Caller caller) {
        const u32 rounded = StartEngineClock(clock, rates[index], running[index]);
        DISP_TRACE_AS(caller, kTraceClock, "%s %d, [Disp] %d-%d %15s En:%d, Rate:%d\n", kClockCount, index + 1,
                      gpDispDeviceNode.ClockName(index), running[index], rounded);
    });
}

bool DrvDispOsSetClkOff() {
    if (!gpDispDeviceNode) {
        return false;
    }
    const u32 clockCount = gpDispDeviceNode.ClockCount();
    DISP_TRACE(kTraceClock, "%s %d num_parents:%d\n", clockCount);
    if (clockCount != kClockCount) {
        return false;
    }
    return ForEachClock([&](u32 index, Clock& clock, Caller caller) {
        DISP_TRACE_AS(caller, kTraceClock, "%s %d, [Disp] %d-%d, %15s En:%d\n", kClockCount, index + 1,
                      gpDispDeviceNode.ClockName(index), clock.IsOn());
        clock.Off();
    });
}

File DrvDispOsOpenFile(const char* path, u32 flags, u16 mode) {
    File file(path, flags, mode);
    if (!file) {
        VEMO_ERROR_LIMITED("Open File Fail\n");
    }
    return file;
}

size_t DrvDispOsReadFile(File& file, std::span<u8> bytes) {
    return file.Seek(0) ? file.Read(bytes) : 0;
}

size_t DrvDispOsWriteFile(File& file, std::span<const u8> bytes) {
    return file.Seek(0) ? file.Write(bytes) : 0;
}

// Two delimiters in a row enclose an empty word; words beyond the room of `words` are reported and dropped. A file
// that a node is given may report that on each of its lines, at each write: hence the rate limit.
u32 DrvDispOsSplit(std::span<std::string_view> words, std::string_view text, std::string_view delimiters) {
    Tokeniser tokeniser(text, delimiters, Tokeniser::EmptyWords::Kept);
    u32 count = 0;
    while (const std::optional<std::string_view> word = tokeniser.Next()) {
        if (count == words.size()) {
            VEMO_PRINT_LIMITED(VEMO_RED("%s %d, Out of Size\n"), __func__, __LINE__);
            break;
        }
        words[count++] = *word;
    }
    return count;
}

u32 DrvDispOsSplitByToken(WordList& list, std::string_view text, std::string_view delimiters) {
    list.count = DrvDispOsSplit(list.words, text, delimiters);
    return list.count;
}

int DrvDispOsStrToL(std::string_view text, Radix radix, u16& value) {
    const std::optional<s64> number = ParseNumber(text, radix);
    value = static_cast<u16>(number.value_or(0));
    return number ? 0 : -CAM_EINVAL;
}

}  // namespace vemo::disp

using namespace vemo;

void* DrvDispOsMemAlloc(u32 bytes) {
    return CamOsMemAlloc(bytes);
}

void DrvDispOsMemRelease(void* block) {
    CamOsMemRelease(block);
}

void DrvDispOsMsSleep(u32 milliseconds) {
    CamOsMsSleep(milliseconds);
}

u32 DrvDispOsGetSystemTime() {
    return ToMs(TimeOfDay());
}

u64 DrvDispOsGetSystemTimeStamp() {
    return ToUs(MonotonicTime());
}

u8 DrvDispOsCreateTask(DrvDispOsTask* task, void* (*entry)(void*), void* argument, const char* name, u8 wake) {
    if (task == nullptr || !CreateOsTask(task->state, task->thread, entry, argument, name, wake != 0)) {
        return 0;
    }
    return wake != 0 ? wake : 1;
}

u8 DrvDispOsDestroyTask(DrvDispOsTask* task) {
    return task != nullptr && DestroyOsTask(task->state, task->thread);
}
