// How full a DMA lets its FIFO get before it asks for the memory.
#pragma once

#include "vpe/hal/switches.h"
#include "vpe/hal/vantor6/registers.h"

namespace vemo::vpe {

// For formats of several planes, and for those of one.
struct DmaLevels {
    u32 planar;
    u32 packed;
};

constexpr DmaLevels kWriteLevels{48, 126};
constexpr DmaLevels kReadLevels{32, 64};

// Two switches keep values that were tuned by hand.
template <typename Access>
void SetRequestAndThreshold(const BasicBank<Access>& bank, Field<> request, Field<> threshold, u32 level) {
    if (gbFunc[Switch::KeepDmaRequests] == 0) {
        bank.Set(request, level);
    }
    if (gbFunc[Switch::KeepDmaThresholds] == 0) {
        bank.Set(threshold, level);
    }
}

template <typename Access>
void SetDmaLevel(const BasicBank<Access>& bank, u32 level) {
    SetRequestAndThreshold(bank, dma::kRequest, dma::kThreshold, level);
    bank.Set(dma::kBurst(level) | dma::kSecondBurst(level));
    bank.Set(dma::kBurstLimit, 2 * level);
}

}  // namespace vemo::vpe
