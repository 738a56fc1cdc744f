// The steps from which each bus's port set-up is made. Those with a result return 0 or -1.
#pragma once

#include "vif/drv/context.h"
#include "vif/drv/raw_store.h"

namespace vemo::vif {

// A port of a routed pipe.
struct Port {
    Port(u32 pipeIndex, u32 portIndex) : pipe(pipeIndex), index(portIndex), channel(DrvVif_GetPhyChnByPipe(pipe)) {}

    u32 Ring() const { return RingOf(pipe, index); }
    PortState& State() const { return PortOf(pipe, index); }
    bool InFrameMode() const { return State().workMode == kVifFrameMode; }

    u32 pipe;
    u32 index;
    u32 channel;
};

struct FrameSize {
    u32 width;
    u32 height;
};

/// Records the work mode, if the port can run in it.
int TakeWorkMode(const Port& port, const VifPortAttr& attr);

void SetUpDma(const Port& port, FrameSize size, DmaLayout layout, const VifPortAttr& attr);
void StopDma(const Port& port);
int ListenForDmaDone(const Port& port);

/// Port 0 of a YUV input, as YUV or converted to Bayer. `swapYc` applies to the conversion.
int SetUpYuvOutput(const Port& port, FrameSize input, const VifPortAttr& attr);
int SetUpBayerOutput(const Port& port, FrameSize input, const VifPortAttr& attr, bool swapYc);
/// Port 1: cropped, scaled and converted to Bayer.
int SetUpScaledOutput(const Port& port, FrameSize input, const VifPortAttr& attr, bool swapYc);
void StopBridge(const Port& port);

bool DownSamples(u32 pipe);

void StartInterrupts(u32 channel);
void StopInterrupts(u32 channel);

/// Undoes the work mode that the port was enabled in, and records it as off.
void SwitchOff(const Port& port);

}  // namespace vemo::vif
