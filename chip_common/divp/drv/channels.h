// The device's channels: an instance and a job record for each.
#pragma once

#include "divp/hal/job.h"

struct DivpInstance {
    u8 channel;
    // For whoever reads a memory dump.
    char name[32];
    std::array<u32, 4> tags;

    u32 rotation;
    // As the caller set them, without a half turn's share.
    bool mirror;
    bool flip;
    u32 source;
};

namespace vemo::divp {

struct Resources {
    u8 instanceCount;
    // That of the latest job, refused or not.
    u8 finalChannel;
    bool initialised;
    u16 interruptsCleared;
    std::array<DivpInstance*, kDivpChannels> instances;
};

extern Resources gstDivpRes;
extern std::array<DivpHalInst, kDivpChannels> gstHalDivpInst;

void DRV_DIVP_Init();
void DRV_DIVP_DeInit();

void DRV_DIVP_CreateInstance(u32 channel);
void DRV_DIVP_DestroyInstance(u32 channel);

// Prepares, checks and starts a job.
bool DRV_DIVP_Process(const DivpInstance& instance, const DivpInputInfo& input, const DivpOutputInfo& output,
                      CmdqInterface* queue);

void DRV_DIVP_EnableFrameDoneIsr(bool enable);

}  // namespace vemo::divp
