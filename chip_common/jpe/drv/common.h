// What all layers of the JPEG encoder's driver use.
#pragma once

#include <vemo/jpe.h>

#include "base/memory.h"
#include "vcodec/family.h"

extern "C" {
// Only reported to the upper layer.
extern s32 g_perctx_fire_num;
// Nonzero lets pictures in a command queue line up behind one another.
extern u16 g_parallel_chn_inq;
}

namespace vemo::jpe {

using vcodec::LogRow;

constexpr s32 kOk = 0;
constexpr s32 kFailed = -1;

constexpr u32 kMostContexts = 16;
constexpr u32 kJobsPerContext = 2;

constexpr u32 kSmallestSide = 16;
constexpr u32 kLargestWidth = 8192;
constexpr u32 kMostPixels = 0x4000000;

constexpr u8 kLowestQuality = 1;
constexpr u8 kHighestQuality = 90;

inline void Flush(CodecFlushFunction flush, void* address, u32 size) {
    if (flush != nullptr) {
        flush(address, size);
    } else {
        CamOsMemFlush(address, size);
    }
}

template <typename T>
void DeleteCounted(T* object) {
    Delete(object);
    vcodec::ven_mem_allc_release_cnt.Subtract(1);
}

// An allocation that shows in the codec family's count.
template <typename T>
using Counted = Handle<T, DeleteCounted<T>>;

template <typename T>
Counted<T> NewCounted() {
    Counted<T> object(New<T>().Leak());
    if (object) {
        vcodec::ven_mem_allc_release_cnt.Add(1);
    }
    return object;
}

}  // namespace vemo::jpe
