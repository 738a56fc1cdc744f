// The upper layer's side of the display, for tests. Whatever is left standing goes with the module's unload.
#pragma once

#include <vemo/disp.h>

#include "sim/display.h"
#include "tests/support/board.h"

namespace vemo::test {

// Loads the module, so whatever has to be in place before that must be set up first. The model
// belongs to the board, and the reference lasts no longer than it.
inline sim::Display& StartDisplay(Board& board) {
    sim::Display& model = board.chip.Get<sim::Display>();
    board.Load();
    return model;
}

// The create functions want an allocator record, and do not look into it.
inline constexpr int kDispAllocator = 0;

// These calls return 1 for success, so 0 counts as a failure just as a negative result does. The
// log is added because the result alone does not say which check refused.
inline void MustSucceed(s32 result) {
    if (result != 1) {
        sim::Fatal("a display call failed:\n" + Board::The().Log());
    }
}

inline void SetAccess(VemoDispHandle object, VemoDispRegAccess mode, CmdqInterface* queue = nullptr) {
    const VemoDispRegAccessConfig config{mode, queue};
    MustSucceed(VEMO_DISP_SetRegAccessConfig(object, &config));
}

inline void FlipRegisters(VemoDispHandle object, CmdqInterface* queue = nullptr) {
    const VemoDispRegFlipConfig config{1, queue};
    MustSucceed(VEMO_DISP_SetRegFlipConfig(object, &config));
}

inline void WaitDone(VemoDispHandle device, CmdqInterface* queue) {
    const VemoDispRegWaitDoneConfig config{0, queue};
    MustSucceed(VEMO_DISP_SetRegWaitDoneConfig(device, &config));
}

// As it is created: it collects its writes.
inline VemoDispHandle MakeDevice(u32 id) {
    VemoDispHandle device = nullptr;
    MustSucceed(VEMO_DISP_DeviceCreateInstance(&kDispAllocator, id, &device));
    return device;
}

// Writes every register at once, and has played what its creation collected.
inline VemoDispHandle MakeCpuDevice(u32 id) {
    VemoDispHandle device = MakeDevice(id);
    SetAccess(device, VEMO_DISP_ACCESS_CPU);
    FlipRegisters(device);
    return device;
}

// A null device leaves the layer unbound, for tests that bind it themselves or not at all.
inline VemoDispHandle MakeLayer(u32 id, VemoDispHandle device) {
    VemoDispHandle layer = nullptr;
    MustSucceed(VEMO_DISP_VideoLayerCreateInstance(&kDispAllocator, id, &layer));
    if (device != nullptr) {
        MustSucceed(VEMO_DISP_VideoLayerBind(layer, device));
    }
    return layer;
}

inline VemoDispHandle MakePort(VemoDispHandle layer, u32 id, const VemoDispInputPortAttr& attr) {
    VemoDispHandle port = nullptr;
    MustSucceed(VEMO_DISP_InputPortCreateInstance(&kDispAllocator, layer, id, &port));
    MustSucceed(VEMO_DISP_InputPortSetAttr(port, &attr));
    // Enabled last, so that the port comes on with its attributes in place.
    MustSucceed(VEMO_DISP_InputPortEnable(port, 1));
    return port;
}

// Both devices have to exist already. Unlike the other create functions, this one is given no
// allocator record.
inline VemoDispHandle MakeDma(VemoDispHandle source, VemoDispHandle destination) {
    VemoDispHandle dma = nullptr;
    MustSucceed(VEMO_DISP_DmaCreateInstance(nullptr, 0, &dma));
    const VemoDispDmaBindConfig devices{source, destination};
    MustSucceed(VEMO_DISP_DmaBind(dma, &devices));
    return dma;
}

// One stride serves both planes: a chroma line has half as many samples, but each is a pair of
// bytes. Fields not named here are zero.
constexpr VemoDispVideoFrame Nv12Frame(u32 luma, u32 chroma, u32 stride) {
    return {.pixelFormat = VEMO_DISP_PIXEL_YUV_SEMIPLANAR_420, .address{luma, chroma}, .stride{stride, stride}};
}

// The numbers depend on each other: hStart is 44 + 148 = 192, vStart is 5 + 36 = 41, and 2200 x
// 1125 x 60 gives the pixel clock of 148,500,000 Hz. Change one and its partners must follow.
constexpr VemoDispPanelConfig k1080p60{
    .hSyncWidth = 44,
    .hBackPorch = 148,
    .vSyncWidth = 5,
    .vBackPorch = 36,
    .hStart = 192,
    .vStart = 41,
    .width = 1920,
    .height = 1080,
    .hTotal = 2200,
    .vTotal = 1125,
    .pixelClockHz = 148'500'000,
    .timing = VEMO_DISP_TIMING_1080P60,
    .valid = 1,
};

// Hands the result back unchecked, so that a test can also expect a refusal.
inline s32 SetTiming(VemoDispHandle device, u32 timing, const VemoDispSyncInfo* sync = nullptr) {
    const VemoDispDeviceTimingInfo request{timing, sync};
    return VEMO_DISP_DeviceSetOutputTiming(device, 0, &request);
}

// The panel's timing is registered before it is selected, and the device is enabled last, with its
// interfaces and timing already set.
inline void StartOutput(VemoDispHandle device, u32 interfaces, const VemoDispPanelConfig& panel = k1080p60) {
    MustSucceed(VEMO_DISP_InitPanelConfig(&panel, 1));
    MustSucceed(VEMO_DISP_DeviceAddOutInterface(device, interfaces));
    MustSucceed(SetTiming(device, panel.timing));
    MustSucceed(VEMO_DISP_DeviceEnable(device, 1));
}

template <typename Data>
s32 SetPq(VemoDispHandle device, VemoDispPqFlag flag, std::span<const Data> data) {
    // The size goes over in bytes, not elements: one u32 is passed as 4.
    const VemoDispPqConfig config{flag, static_cast<u32>(data.size_bytes()), data.data()};
    return VEMO_DISP_DeviceSetPqConfig(device, &config);
}

inline s32 LoadPqBin(std::span<const u8> bin) {
    return SetPq(nullptr, VEMO_DISP_PQ_LOAD_BIN, bin);
}

inline s32 SelectPqSource(u16 source, u16 deviceId) {
    // The device id takes the upper half: source 3 on device 2 gives 0x00020003. It is widened
    // before the shift, as a u16 would become a signed int and a large id would run into its sign
    // bit.
    const u32 value = u32{deviceId} << 16 | source;
    return SetPq<u32>(nullptr, VEMO_DISP_PQ_SET_SRC_ID, {&value, 1});
}

inline s32 ProcessPq(VemoDispHandle device) {
    const u32 value = 1;
    // The type is spelled out because it cannot be deduced from a braced list.
    return SetPq<u32>(device, VEMO_DISP_PQ_PROCESS, {&value, 1});
}

}  // namespace vemo::test
