// The state of the display's objects, and the handle through which both layers reach it.
#pragma once

#include "base/log.h"
#include "base/memory.h"
#include "disp/hal/records.h"

namespace vemo::disp {

struct HalDispUtilityCmdqContext;
struct VideoLayerContain;
struct InputPortContain;

// One stream of register writes for each device, and one for the write-back DMA.
constexpr u32 kCmdqContextCount = 3;
constexpr u32 kDmaCmdqContext = 2;

struct GammaCurves {
    bool enable = false;
    u16 entryCount = 0;
    std::array<Buffer<u8>, 3> channels;  // red, green, blue
};

struct DeviceContain {
    u32 id = 0;
    u8 enable = 0;
    u32 backgroundColor = 0;
    u32 interfaces = 0;  // VemoDispInterface bits
    OutputTiming timing{};
    VemoDispPictureParam hdmi{};
    VemoDispVgaParam vga{};
    VemoDispPictureParam lcd{};
    GammaCurves gamma;
    VemoDispColorTemp colorTemp{};
    std::array<VideoLayerContain*, kVideoLayerCount> layers{};  // by layer id
    DeviceContain* attachedSource = nullptr;
};

struct VideoLayerContain {
    u32 id = 0;
    DeviceContain* device = nullptr;
    VideoLayerAttr attr{};
    std::array<InputPortContain*, kPortIdsPerLayer> ports{};  // by port id
};

struct InputPortContain {
    u32 id = 0;
    bool enable = false;
    bool pending = false;
    VemoDispInputPortAttr attr{};  // a crop replaces its source size
    VemoDispRect crop{};
    VideoFrame frame{};
    Rotation rotation = Rotation::None;
    RingBufferAttr ring{};
    VideoLayerContain* layer = nullptr;
};

struct DmaContain {
    u32 id = 0;
    DmaAttr attr{};
    VemoDispDmaBufferAttr buffer{};
    DeviceContain* source = nullptr;
    DeviceContain* destination = nullptr;
};

// Which clocks a device's output needs.
enum class OutputPath : u32 { None = 0, Hdmi = 1, Lcd = 2, Dac = 4, HdmiDac = 5, MipiDsi = 8, Cvbs = 16 };

struct OutputClockConfig {
    bool inUse = false;
    OutputPath path = OutputPath::None;
};

// Each pointer is null until its device, or the DMA, has been initialised.
struct HardwareContain {
    std::array<HalDispUtilityCmdqContext*, kCmdqContextCount> cmdq{};
    std::array<OutputClockConfig*, kDeviceCount> outputClock{};  // by device id
};

// A place for one object. The record lasts as long as the table; the object is in use while it has a handle.
template <typename Record>
struct ObjectSlot {
    Owned<Record> record;
    Owned<DrvDispCtxConfig> handle;
};

struct DrvDispCtxContain {
    std::array<ObjectSlot<DeviceContain>, kDeviceCount> devices;
    std::array<ObjectSlot<VideoLayerContain>, kVideoLayerCount> layers;
    std::array<ObjectSlot<InputPortContain>, kInputPortCount> ports;
    std::array<ObjectSlot<DmaContain>, kDmaCount> dmas;
    Owned<HardwareContain> hardware;
};

using Ctx = DrvDispCtxConfig;

}  // namespace vemo::disp

// What a VemoDispHandle points to. The accessor that is used must match the type.
struct DrvDispCtxConfig {
    vemo::disp::DeviceContain& Device() const { return *contain->devices[index].record; }
    vemo::disp::VideoLayerContain& Layer() const { return *contain->layers[index].record; }
    vemo::disp::InputPortContain& Port() const { return *contain->ports[index].record; }
    vemo::disp::DmaContain& Dma() const { return *contain->dmas[index].record; }
    vemo::disp::HardwareContain& Hardware() const { return *contain->hardware; }

    u32 DeviceId() const { return Device().id; }

    // The id that the object was created with, whatever its type.
    u32 Id() const {
        using vemo::disp::ObjectType;
        switch (type) {
        case ObjectType::Device:
            return Device().id;
        case ObjectType::VideoLayer:
            return Layer().id;
        case ObjectType::InputPort:
            return Port().id;
        default:
            return Dma().id;
        }
    }

    vemo::disp::ObjectType type = vemo::disp::ObjectType::Device;
    u32 index = 0;  // the object's slot, which is the first that was free and need not be its id
    vemo::disp::DrvDispCtxContain* contain = nullptr;
    // Where the refusals of its queries go: the node's limit for the stand-in of a node's query, which the node's
    // writer can repeat at will.
    vemo::Printer printer = vemo::Printer::kPlain;
};
