// What the upper layer does to get frames from the board's sensor: the sensor driver, the sensor and the VIF.
//
//     auto& sensor = board.chip.Add<sim::ImageSensor>(pad);      before board.Load()
//     CameraRig camera(board, {.pad = pad});                     all is running, and the input is masked
//     camera.QueueNew(4);
//     camera.Unmask();
//     const VifRingBufElm frame = camera.NextFrame();
//
// A program that uses it needs the component sensorif and the source examples/demo_sensor/demo_sensor.c.
#pragma once

#include <vemo/sensor.h>

#include <optional>

#include "examples/demo_sensor/demo_sensor.h"
#include "sim/image_sensor.h"
#include "tests/support/board.h"

namespace vemo::test {

// A call that the scenario cannot do without.
#define VEMO_REQUIRE_OK(call) ((call) == 0 ? void() : ::vemo::sim::Fault(#call " failed"))

// The buffers of one port.
class FrameQueue {
public:
    struct Layout {
        VifRect picture;
        u32 pitch;
        u32 size;
        u32 scanMode = 0;
    };

    FrameQueue(Board& board, u32 device, u32 port, Layout layout)
        : _board(board), _device(device), _port(port), _layout(layout) {}

    int Queue(BusAddr address) const {
        const VifRingBufElm buffer{
            .address = address, .pitch = _layout.pitch, .crop = _layout.picture, .scanMode = _layout.scanMode};
        return Vemo_VIF_QueueFrameBuffer(_device, _port, &buffer);
    }

    void QueueNew(u32 count) const {
        for (u32 made = 0; made < count; ++made) {
            VEMO_REQUIRE_OK(Queue(_board.Allocate(_layout.size).bus));
        }
    }

    u32 Ready() const {
        u32 ready = 0;
        VEMO_REQUIRE_OK(Vemo_VIF_QueryFrames(_device, _port, &ready));
        return ready;
    }

    VifRingBufElm Dequeue() const {
        VifRingBufElm buffer{};
        VEMO_REQUIRE_OK(Vemo_VIF_DequeueFrameBuffer(_device, _port, &buffer));
        return buffer;
    }

    // Waits for a frame, which the caller queues again when it is done with it.
    VifRingBufElm NextFrame() const {
        for (const Time end = _board.Now() + 3s; Ready() == 0 && _board.Now() < end;) {
            _board.Run(1ms);
        }
        const VifRingBufElm frame = Dequeue();
        if (frame.status != kVifBufferReady) {
            sim::Fatal("no frame has come");
        }
        return frame;
    }

    std::span<u8> Bytes(const VifRingBufElm& frame) const {
        return _board.chip.memory.Dma(Raw(frame.address), _layout.size, "the upper layer");
    }

    const Layout& BufferLayout() const { return _layout; }
    u32 Device() const { return _device; }

private:
    Board& _board;
    u32 _device;
    u32 _port;
    Layout _layout;
};

struct CameraSettings {
    u32 pad = 0;
    u32 pipe = 0;  // HDR takes the next one too
    u32 resolution = kDemoSensor128x96;
    u32 fps = 30;
    std::optional<VifRect> crop;
    VifPrecision precision = kVifPrecision12;  // in memory; the sensor always has 12 bits
    VifWorkMode workMode = kVifFrameMode;
    bool hdr = false;  // a buffer then holds the short exposure and, behind it, the long one
    VifEventCallback lineCountCallback = nullptr;
    u32 lineCountLine = 0;
};

class CameraRig : public FrameQueue {
public:
    CameraRig(Board& board, const CameraSettings& settings)
        : FrameQueue(board, 4 * sim::Vif::GroupOfPad(settings.pad), 0, StartSensor(settings)), _settings(settings) {
        const VifGroupAttr group{.interfaceMode = kVifIntfMipi,
                                 .hdrMode = settings.hdr ? u32{kVifHdrVirtualChannel} : u32{kVifHdrOff}};
        const VifDevAttr device{.crop = BufferLayout().picture,
                                .pixelFormat = kVifPixelBayerFirst,
                                .precision = settings.precision,
                                .lineCountLine = settings.lineCountLine,
                                .lineCountCallback = settings.lineCountCallback};
        const VifPipeAttr pipe{.enable = 1};
        VEMO_REQUIRE_OK(Vemo_VIF_GroupSetConfig(Group(), &group, nullptr));
        VEMO_REQUIRE_OK(Vemo_VIF_GroupEnable(Group()));
        VEMO_REQUIRE_OK(Vemo_VIF_DevSetConfig(Device(), &device));
        VEMO_REQUIRE_OK(Vemo_VIF_DevEnable(Device()));
        VEMO_REQUIRE_OK(Vemo_VIF_PipeSetConfig(Device(), settings.pipe, &pipe));
        VEMO_REQUIRE_OK(SwitchPort(true));
    }

    CameraRig(const CameraRig&) = delete;

    ~CameraRig() {
        const VifPipeAttr released{.enable = 0};
        VEMO_REQUIRE_OK(SwitchPort(false));
        VEMO_REQUIRE_OK(Vemo_VIF_PipeSetConfig(Device(), _settings.pipe, &released));
        VEMO_REQUIRE_OK(Vemo_VIF_DevDisable(Device()));
        VEMO_REQUIRE_OK(Vemo_VIF_GroupDisable(Group()));
        VEMO_REQUIRE_OK(Vemo_SNR_SensorDisable(_settings.pad));
        DemoSensorRelease(_settings.pad);
    }

    void Mask() const { VEMO_REQUIRE_OK(Vemo_VIF_InputMask(Device(), 1)); }
    void Unmask() const { VEMO_REQUIRE_OK(Vemo_VIF_InputMask(Device(), 0)); }

    int SwitchPort(bool on) const {
        const VifPortAttr port{.enable = on, .workMode = _settings.workMode, .pixelFormat = kVifPixelBayerFirst};
        return Vemo_VIF_PortSetConfig(_settings.pipe, 0, &port);
    }

    u32 Group() const { return Device() / kVifDevicesPerGroup; }

    static u32 BitsOf(VifPrecision precision) { return precision == kVifPrecision14 ? 16 : 8 + 2 * precision; }

private:
    static Layout StartSensor(const CameraSettings& settings) {
        VemoSnrInfo info{};
        VEMO_REQUIRE_OK(DemoSensorRegister(settings.pad));
        VEMO_REQUIRE_OK(Vemo_SNR_SetPlaneMode(settings.pad, settings.hdr));
        VEMO_REQUIRE_OK(Vemo_SNR_SetRes(settings.pad, settings.resolution));
        VEMO_REQUIRE_OK(Vemo_SNR_SetFPS(settings.pad, settings.fps));
        VEMO_REQUIRE_OK(Vemo_SNR_SensorEnable(settings.pad));
        VEMO_REQUIRE_OK(Vemo_SNR_GetInfo(settings.pad, &info));

        const VifRect picture = settings.crop.value_or(info.crop);
        const u32 pitch = (picture.width * BitsOf(settings.precision) + 127) / 128 * 16;
        return {picture, pitch, pitch * picture.height * (settings.hdr ? 2 : 1)};
    }

    CameraSettings _settings;
};

}  // namespace vemo::test
