// The upper layer of a whole camera, from the sensor to a YUV picture in memory, through exported calls only.
//
//     Board board;
//     Middleware middleware(board);                              loads the module and starts the ISP
//     LiveCamera camera(middleware, {.pad = 1, .realTime = true});
//     camera.sensor.scene = Grey(0.2);
//     camera.SkipFrames(30);
//     const Yuv centre = camera.NextPicture().Centre();
//
// IspChannel alone takes frames that lie in memory. A program that uses this needs the component ispmid and the source
// examples/demo_sensor/demo_sensor.c.
#pragma once

#include <vemo/isp.h>
#include <vemo/vpe_isp.h>

#include "sim/isp.h"
#include "tests/cmdq/cmdq_rig.h"
#include "tests/vif/camera_rig.h"

namespace vemo::test {

#define VEMO_REQUIRE(call) ((call) ? void() : ::vemo::sim::Fault(#call " failed"))

// What all channels share: the module, a command queue, and the ISP with its interrupt.
class Middleware {
public:
    explicit Middleware(Board& theBoard) : board(theBoard), isp(Load(board)), queue(board) {
        VEMO_REQUIRE_OK(Vemo_VIF_Init());
        VEMO_REQUIRE(VemoVpeIspInit());
        u32 irq = 0;
        VEMO_REQUIRE(VemoVpeIspGetIrqNum(0, &irq));
        board.OnInterrupt(irq, [this] { lostFrames += VemoVpeIspCheckIrq(0, kIspIrqCheckFrame) == kIspIrqStateError; });
    }
    Middleware(const Middleware&) = delete;
    ~Middleware() {
        board.FreeInterrupts();
        VemoVpeIspDeInit();
    }

    // Kicks the queue, and waits until its frames are complete and the camera core has heard of them.
    [[nodiscard]] bool RunQueue() const {
        const bool ran = queue.Flush(1s);
        board.Run(1ms);
        return ran;
    }

    Board& board;
    sim::Isp& isp;
    const CmdqRig queue;
    u32 lostFrames = 0;  // those that the interrupt has told the upper layer to drop

private:
    static sim::Isp& Load(Board& board) {
        sim::Isp& model = board.chip.Get<sim::Isp>();
        board.Load();
        return model;
    }
};

struct Yuv {
    u8 y, u, v;
};

// A picture in semi-planar 4:2:0.
struct YuvPicture {
    YuvPicture(Board& board, u32 pictureWidth, u32 pictureHeight)
        : width(pictureWidth),
          height(pictureHeight),
          pitch((width + 15) / 16 * 16),
          memory(board.Allocate(pitch * (height + (height + 1) / 2))) {}

    Yuv At(u32 x, u32 y) const {
        const u8* chroma = memory.data() + pitch * (height + y / 2) + x / 2 * 2;
        return {memory.data()[pitch * y + x], chroma[0], chroma[1]};
    }
    Yuv Centre() const { return At(width / 2, height / 2); }

    VemoVpeIspExtDmaPort Port() const {
        return {.enable = 1,
                .pixelFormat = kVpeIspYuv420SemiPlanar,
                .address = {Raw(memory.bus), Raw(memory.bus + pitch * height)},
                .pitch = {pitch, pitch}};
    }

    u32 width;
    u32 height;
    u32 pitch;
    sim::Memory::Buffer memory;
};

// An instance of the ISP, with a picture for its output.
class IspChannel {
public:
    explicit IspChannel(Middleware& middleware, u32 channel = 0,
                        const MemAllocatorCallbacks* allocator = &kHeapAllocator)
        : _middleware(middleware), _channel(channel) {
        const VemoVpeIspInstanceIds ids{.channel = channel};
        VEMO_REQUIRE(VemoVpeCreateIspInstance(allocator, &ids, &_instance));
    }
    IspChannel(const IspChannel&) = delete;
    ~IspChannel() { VemoVpeDestroyIspInstance(_instance); }

    operator VemoVpeIspInstance*() const { return _instance; }

    [[nodiscard]] bool Open(const VemoVpeIspInputCfg& input, IspRotation rotation = kIspRotateNone) {
        const bool upright = rotation != kIspRotate90 && rotation != kIspRotate270 && rotation < kIspRotateTranspose;
        _picture.emplace(_middleware.board, upright ? input.width : input.height, upright ? input.height : input.width);
        const VemoVpeIspRotation turn{rotation};
        return VemoVpeIspRotationConfig(_instance, &turn) && VemoVpeIspInputConfig(_instance, &input);
    }

    // Queues a frame without kicking it off. A real-time channel looks only at its output.
    [[nodiscard]] bool Submit(VemoVpeIspFrameConfig frame, bool wantsPicture = true) const {
        if (wantsPicture) {
            frame.output = _picture->Port();
        }
        _middleware.queue->ClearTriggerEvent(_middleware.queue);
        return VemoVpeIspProcess(_instance, _middleware.queue, &frame);
    }

    const YuvPicture& Process(const VemoVpeIspFrameConfig& frame, bool wantsPicture = true) const {
        VEMO_REQUIRE(Submit(frame, wantsPicture));
        VEMO_REQUIRE(_middleware.RunQueue());
        return *_picture;
    }

    template <typename Record>
    s32 Set(u32 id, Record record) const {
        return VemoIspApiSet(0, _channel, id, sizeof record, &record);
    }

    template <typename Record>
    Record Get(u32 id, Record record = {}) const {
        VEMO_REQUIRE_OK(VemoIspApiGet(0, _channel, id, sizeof record, &record));
        return record;
    }

private:
    Middleware& _middleware;
    u32 _channel;
    VemoVpeIspInstance* _instance = nullptr;
    std::optional<YuvPicture> _picture;
};

// A grey card under a light that has so much red and blue for each part of green.
inline sim::ImageSensor::FlatField Grey(double light, double red = 1, double blue = 1) {
    return {{light * red, light, light * blue}};
}

struct LiveSettings {
    u32 pad = 0;
    u32 pipe = 0;  // real time needs pipe 0
    u32 channel = 0;
    bool realTime = false;
    bool hdr = false;
    u32 resolution = kDemoSensor640x360;  // AE needs 320 x 256, and AWB's whole grid 1280 x 720
    std::optional<VifRect> crop;
    u32 dnrLevel = 0;
    u32 openImi = 0;
    IspRotation rotation = kIspRotateNone;
};

// The board's sensor, streaming through the VIF into an open channel.
class LiveCamera {
public:
    LiveCamera(Middleware& middleware, const LiveSettings& settings)
        : sensor(middleware.board.chip.Add<sim::ImageSensor>(settings.pad)),
          input(middleware.board, InputOf(settings)),
          channel(middleware, settings.channel),
          _middleware(middleware),
          _settings(settings) {
        constexpr u32 kRawBuffers = 3;
        VEMO_REQUIRE(channel.Open(Format(), settings.rotation));
        if (!settings.realTime) {
            input.QueueNew(kRawBuffers);
        }
        input.Unmask();
    }
    ~LiveCamera() { input.Mask(); }

    VemoVpeIspInputCfg Format() const {
        const VifRect& picture = input.BufferLayout().picture;
        return {.pixelFormat = kVpeIspBayerFirst,
                .precision = kVifPrecision12,
                .width = picture.width,
                .height = picture.height,
                .inputMode = _settings.realTime ? kVpeIspInputRealTime : kVpeIspInputMemory,
                .hdrType = _settings.hdr ? kCameraHdrVirtualChannel : kCameraHdrOff,
                .dnrLevel = _settings.dnrLevel,
                .vifPipePlus1 = _settings.pipe + 1,
                .sensorPadPlus1 = _settings.pad + 1,
                .openImi = _settings.openImi};
    }

    // In real time, the next frame that begins; from memory, the oldest that the VIF holds.
    const YuvPicture& NextPicture() { return _settings.realTime ? channel.Process({}) : ProcessRawFrame(true); }

    // Lets frames pass, for the algorithms alone.
    void SkipFrames(u32 count) {
        for (u32 frame = 0; frame < count; ++frame) {
            if (_settings.realTime) {
                AwaitLiveFrame();
            } else {
                ProcessRawFrame(false);
            }
        }
    }

    // The VIF's number of the latest frame from memory.
    u64 FrameNumber() const { return _frameNumber; }

    sim::ImageSensor& sensor;
    CameraRig input;
    IspChannel channel;

private:
    static CameraSettings InputOf(const LiveSettings& settings) {
        return {.pad = settings.pad,
                .pipe = settings.pipe,
                .resolution = settings.resolution,
                .crop = settings.crop,
                .workMode = settings.realTime ? kVifRealTime : kVifFrameMode,
                .hdr = settings.hdr};
    }

    const YuvPicture& ProcessRawFrame(bool wantsPicture) {
        const VifRingBufElm raw = input.NextFrame();
        _frameNumber = raw.frameNumber;
        const YuvPicture& picture =
            channel.Process({.address = Raw(raw.address), .pitch = raw.pitch, .meta = raw.frameNumber}, wantsPicture);
        VEMO_REQUIRE_OK(input.Queue(raw.address));
        return picture;
    }

    void AwaitLiveFrame() const {
        const sim::Isp& isp = _middleware.isp;
        const u32 ended = isp.FramesEnded();
        VEMO_REQUIRE(_middleware.board.RunUntil([&] { return isp.FramesEnded() != ended; }, 1s));
    }

    Middleware& _middleware;
    LiveSettings _settings;
    u64 _frameNumber = 0;
};

}  // namespace vemo::test
