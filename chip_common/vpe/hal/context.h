// The state of one scaler instance: what the caller has asked for, and what has been programmed.
#pragma once

#include "vpe/hal/types.h"
#include "vpe/hal/write_list.h"

namespace vemo::vpe {

// The lines that a port shares with an encoder.
struct Ring {
    u16 frameIndex;
    u16 startLine;
    u16 lines;
    std::array<u64, kPlanes> start;
    std::array<u64, kPlanes> end;
};

struct JpeHandshake {
    u32 port;
    bool enable;
    bool inDram;
    bool isRing;
    Ring ring;
};

struct JpdHandshake {
    u32 port;
    bool enable;
    bool inDram;
    u16 lines;
};

struct VencHandshake {
    u32 port;
    bool isRing;
    bool isDual;
    Ring ring;
};

// One port's memory for one frame.
struct FrameBuffer {
    std::array<u64, kPlanes> address;
    // Bytes as the caller gives them, pixels once they are programmed.
    std::array<u32, kPlanes> stride;
    JpeHandshake jpe;
    JpdHandshake jpd;
    VencHandshake venc;
};

struct PortSettings {
    FrameBuffer buffer;
    Crop crop;
    Size size;
    FilterSetting filter;
    HalSclPixelFormat format;
    HalSclWdmaType wdmaType;
    HalSclCompressMode compression;
    Rotation rotation;
    u16 matchLine;
    bool sizeGiven;
    bool sizeRefused;
    bool inFrame;
    bool mirror;
    bool flip;
};

// Bits of SclVemoCtx::portMask, beside those of the output ports.
constexpr u32 kInputPortBit = 12;
constexpr u32 kRotationPortBit = 13;

// What the caller has asked for.
struct SclVemoCtx {
    // Of the call that is running; null when the CPU writes.
    CmdqInterface* cmdq;
    std::array<PortSettings, kPorts> ports;
    HalSclInputMode input;
    u32 inputDevice;
    Size inputSize;
    Pattern pattern;
    u32 portMask;
    u16 frameCount;
    // Set by a new crop and cleared by a new size: a crop may come before the input size that it fits.
    bool checkCrop;
    bool totalReset;
};

// The sizes along a port.
struct Geometry {
    Size source;
    Crop crop;
    Size afterDda;
    Size output;
    FilterSetting filter;

    Size AfterCrop() const { return crop.enable ? crop.size : source; }
    bool operator==(const Geometry&) const = default;
};

// What has been programmed for a port.
struct PortRecord {
    FrameBuffer buffer;
    Geometry geometry;
    HalSclPixelFormat format;
    HalSclWdmaType wdmaType;
    InputMux mux;
    Rotation rotation;
    PerDirection<FilterType> wantedFilter;
    bool mirror;
    bool flip;
    bool bound;
    bool formatChanged;
};

// The frames that were submitted for a port.
struct SubmitCounter {
    u32 inWindow;
    u32 total;
    u64 windowStartUs;
    u32 tenthsPerSecond;
};

struct SclHalHwCtx {
    std::array<PortRecord, kPorts> ports;
    SclIsrType isrType;
    std::array<SubmitCounter, kPorts> submitted;
    u32 processCount;
    u32 processFence;
    u32 resetCount;
};

struct SclHalCtx {
    InquireBuffer inquire;
    SclVemoCtx vemo;
    SclHalHwCtx hw;
    // A command of the running call did not get through. Nothing more of that call is sent, so no port starts.
    bool commandLost;

    // Bit n for output port n.
    u32 BoundOutputs() const {
        u32 mask = 0;
        for (u32 port = 0; port < kOutputPorts; ++port) {
            mask |= u32{hw.ports[port].bound} << port;
        }
        return mask;
    }
};

// One port of one instance.
struct HalPort {
    SclHalCtx& ctx;
    u32 index;

    const PortSettings& Wanted() const { return ctx.vemo.ports[index]; }
    PortRecord& Record() const { return ctx.hw.ports[index]; }
    HalSclInputMode Input() const { return ctx.vemo.input; }
    bool IsOutput() const { return index < kOutputPorts; }
};

}  // namespace vemo::vpe
