// The integer toolbox of the rate control. Divisions round towards zero.
#pragma once

#include <vemo/types.h>

#include <algorithm>
#include <bit>
#include <span>

namespace vemo::jpe {

constexpr s32 fw_util_abs(s32 value) {
    return value < 0 ? static_cast<s32>(0u - static_cast<u32>(value)) : value;
}

constexpr s32 fw_util_min(s32 a, s32 b) {
    return std::min(a, b);
}

constexpr s32 fw_util_max(s32 a, s32 b) {
    return std::max(a, b);
}

// With crossed limits, a value below `low` gives `low` and any other gives `high`.
constexpr s32 fw_util_min_max(s32 low, s32 high, s32 value) {
    return value < low ? low : std::min(value, high);
}

constexpr u32 fw_util_min_max_ui(u32 low, u32 high, u32 value) {
    return value < low ? low : std::min(value, high);
}

constexpr s32 fw_util_round_divide(s32 dividend, s32 divisor) {
    return (dividend + (divisor >> 1)) / divisor;
}

constexpr s32 fw_util_divide_ceil(s32 dividend, s32 divisor) {
    return (dividend + divisor - 1) / divisor;
}

constexpr s32 fw_util_align_floor(s32 value, s32 alignment) {
    return alignment * (value / alignment);
}

constexpr s32 fw_util_align_ceil(s32 value, s32 alignment) {
    return alignment * fw_util_divide_ceil(value, alignment);
}

// Rounds down.
constexpr u32 fw_util_sqrt(u32 value) {
    u32 root = 0;
    for (u32 bit = 1u << 30; bit != 0; bit >>= 2) {
        const u32 trial = root + bit;
        root >>= 1;
        if (value >= trial) {
            value -= trial;
            root += bit;
        }
    }
    return root;
}

// The highest bit that is set among the lowest `width`, or 0.
constexpr s32 fw_util_msb(s32 width, u32 value) {
    for (s32 bit = std::min(width, 32) - 1; bit > 0; --bit) {
        if ((value >> bit & 1) != 0) {
            return bit;
        }
    }
    return 0;
}

// At least 1; 32 for 0.
constexpr s32 fw_util_ceil_log2(u32 value) {
    return std::max(static_cast<s32>(std::bit_width(value - 1)), 1);
}

constexpr s32 fw_util_square(s32 value) {
    return static_cast<s32>(static_cast<u32>(value) * static_cast<u32>(value));
}

// A ring of words. It is up to the caller not to put into a full one, or to get from an empty one.
struct FwQueue {
    struct Cursor {
        u32 index;
        bool wrapped;  // flips with every lap
    };

    u32& Advance(Cursor& cursor) const {
        u32& word = words[cursor.index];
        if (++cursor.index == words.size()) {
            cursor = {0, !cursor.wrapped};
        }
        return word;
    }

    Cursor read;
    Cursor write;
    std::span<u32> words;
};

inline void fw_util_queue_init(FwQueue& queue, std::span<u32> words) {
    queue = {.words = words};
}

inline void fw_util_queue_put(FwQueue& queue, u32 value) {
    queue.Advance(queue.write) = value;
}

inline u32 fw_util_queue_get(FwQueue& queue) {
    return queue.Advance(queue.read);
}

// Looks at a word without taking it.
inline u32 fw_util_queue_read(const FwQueue& queue, u32 ahead) {
    return queue.words[(queue.read.index + ahead) % queue.words.size()];
}

inline bool fw_util_queue_empty(const FwQueue& queue) {
    return queue.read.index == queue.write.index && queue.read.wrapped == queue.write.wrapped;
}

inline bool fw_util_queue_full(const FwQueue& queue) {
    return queue.read.index == queue.write.index && queue.read.wrapped != queue.write.wrapped;
}

// Whether there are words that do not wrap round the end.
inline bool fw_util_queue_valid(const FwQueue& queue) {
    return queue.write.index > queue.read.index;
}

}  // namespace vemo::jpe
