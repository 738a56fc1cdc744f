// Time stamps that are collected now and printed later, where printing at once would upset the timing.
#pragma once

#include <array>

#include "base/page_writer.h"
#include "base/sync.h"
#include "base/time.h"

namespace vemo {

// Any context. What does not fit is lost.
class TimeRecord {
public:
    static void PrintStamp(const char* tag) { CamOsPrintf("\r\n%lu:%s", NowUs(), tag); }

    void Stamp(const char* tag) {
        const Guard guard(_lock);
        PageWriter room(std::span<char>(_text).subspan(_length));
        room.Printf("\r\n%lu:%s", NowUs(), tag);
        _length += room.Length();
    }

    // Hands what there is to `print`, as a terminated string_view, and forgets it.
    template <typename Print>
    void Drain(Print print) {
        const Guard guard(_lock);
        if (_length != 0) {
            print(std::string_view(_text.data(), std::exchange(_length, 0)));
        }
    }

private:
    static unsigned long NowUs() { return static_cast<u32>(ToUs(MonotonicTime())); }

    SpinLock _lock;
    std::array<char, 512> _text{};
    size_t _length = 0;
};

}  // namespace vemo
