// The upper layer's side of the scaler, for any program that links the vpe component:
//
//     ScalerRig scaler(board);                       after board.Load()
//     scaler.Scale(Surface::Contiguous(kSclFormatNv12, 640, 480, in.bus),
//                  Surface::Contiguous(kSclFormatYuyv, 320, 240, out.bus));
//
// ScalerInstance takes the same steps one by one.
#pragma once

#include <vemo/scaler.h>

#include <list>

#include "sim/scaler.h"
#include "tests/support/board.h"

namespace vemo::test {

// A picture in the chip's memory.
struct Surface {
    // Planes without padding, one after the other. Lines must be multiples of 16 bytes.
    static Surface Contiguous(SclColorFormat format, u16 width, u16 height, BusAddr first) {
        Surface surface{format, width, height};
        for (u32 plane = 0; plane < surface.Planes(); ++plane) {
            surface.address[plane] = first;
            surface.stride[plane] = surface.LineBytes(plane);
            first += surface.stride[plane] * surface.Lines(plane);
        }
        return surface;
    }

    bool IsOneOf(std::initializer_list<SclColorFormat> formats) const {
        return std::ranges::find(formats, format) != formats.end();
    }
    bool IsRgb() const { return IsOneOf({kSclFormatArgb, kSclFormatRgba, kSclFormatBgra}); }
    bool IsPacked() const { return IsOneOf({kSclFormatYuyv, kSclFormatYvyu, kSclFormatUyvy, kSclFormatVyuy}); }
    bool IsPlanar() const { return IsOneOf({kSclFormatPlanar420, kSclFormatPlanar422}); }
    bool Is420() const { return IsOneOf({kSclFormatNv12, kSclFormatNv21, kSclFormatPlanar420}); }

    u32 Planes() const { return IsPlanar() ? 3 : IsRgb() || IsPacked() ? 1 : 2; }
    u32 Lines(u32 plane) const { return plane > 0 && Is420() ? height / 2 : height; }
    u32 LineBytes(u32 plane) const {
        const u32 pixelBytes = IsRgb() ? 4 : IsPacked() ? 2 : 1;
        return plane > 0 && IsPlanar() ? width / 2 : width * pixelBytes;
    }

    SclColorFormat format;
    u16 width;
    u16 height;
    std::array<BusAddr, 3> address{};
    std::array<u32, 3> stride{};
};

class ScalerInstance {
public:
    explicit ScalerInstance(const SclAttachConfig& input)
        : _attached(VemoVpeCreateSclInstance(&_instance) && VemoVpeSclInstanceAttach(_instance, &input)) {}
    ScalerInstance(const ScalerInstance&) = delete;
    ~ScalerInstance() {
        if (_instance != nullptr) {
            VemoVpeSclInstanceDetach(_instance);
            VemoVpeDestroySclInstance(_instance);
        }
    }

    operator SclInstCtx*() const { return _instance; }
    bool IsAttached() const { return _attached; }

    bool SetSize(u32 port, u16 width, u16 height) {
        const SclPortSizeConfig config{.port = port, .width = width, .height = height};
        return VemoVpeSclPortSizeConfig(_instance, &config);
    }
    bool SetFormat(u32 port, u32 format, SclWdmaType type = kSclWdmaNormal) {
        const SclDmaPortConfig config{.port = port, .format = format, .wdmaType = type};
        return VemoVpeSclDmaPortConfig(_instance, &config);
    }
    bool SetCrop(u32 port, u16 x, u16 y, u16 width, u16 height) {
        const SclCropConfig config{port, true, x, y, width, height};
        return VemoVpeSclPreCropConfig(_instance, &config);
    }
    bool SetMirrorFlip(u32 port, bool mirror, bool flip) {
        const SclMirrorFlipConfig config{port, mirror, flip};
        return VemoVpeSclPortMirrorFlipConfig(_instance, &config);
    }
    bool SetRotation(SclRotation rotation) {
        const SclRotationConfig config{rotation};
        return VemoVpeSclRotationConfig(_instance, &config);
    }

    // Gives a port the surface's format and size, and the surface as its buffer from now on.
    bool Use(u32 port, const Surface& surface, SclWdmaType type = kSclWdmaNormal) {
        SclProcessPortConfig& entry = frame.ports[port];
        entry.En = true;
        for (u32 plane = 0; plane < 3; ++plane) {
            entry.PhyAddr[plane] = Raw(surface.address[plane]);
            entry.Stride[plane] = surface.stride[plane];
        }
        return SetFormat(port, surface.format, type) && SetSize(port, surface.width, surface.height);
    }

    bool Process(CmdqInterface* queue = nullptr) { return VemoVpeSclProcess(_instance, queue, &frame); }

    // Without a queue the frame is done on return; with one it is queued, for the caller to kick off.
    bool Run(CmdqInterface* queue = nullptr) {
        // An engine remembers the events of frames that it did not wait for.
        if (queue != nullptr && queue->ClearTriggerEvent(queue) != 0) {
            return false;
        }
        return Process(queue) && VemoVpeSclSetWaitDone(_instance, queue, 0);
    }

    SclProcessConfig frame{};

private:
    SclInstCtx* _instance = nullptr;
    bool _attached;
};

class ScalerRig {
public:
    explicit ScalerRig(Board& board) : model(board.chip.Get<sim::Scaler>()), _board(board) {
        if (!VemoVpeSclInit(nullptr)) {
            sim::Fatal("no scaler:\n" + board.Log());
        }
    }
    ScalerRig(const ScalerRig&) = delete;
    ~ScalerRig() { VemoVpeSclDeInit(); }

    // By the CPU, on port 0. The picture is there on return.
    bool Scale(const Surface& from, const Surface& to) {
        ScalerInstance instance({from.width, from.height, kSclInputMemory, 0, 1 << 0});
        return instance.IsAttached() && instance.Use(kSclPortInput, from) && instance.Use(0, to) && instance.Run();
    }

    // Enables an input's interrupts and serves its line. The list gets what each interrupt reports.
    std::vector<u32>& Serve(SclIrqConfig config) {
        config.enable = true;
        u32 irq = 0;
        if (!VemoVpeSclGetIrqNum(&irq, &config) || !VemoVpeSclEnableIrq(&config)) {
            sim::Fatal("no scaler interrupt:\n" + _board.Log());
        }
        std::vector<u32>& reports = _reports.emplace_back();
        _board.OnInterrupt(irq, [config, &reports] { reports.push_back(VemoVpeSclCheckIrq(&config)); });
        return reports;
    }

    sim::Scaler& model;

private:
    Board& _board;
    std::list<std::vector<u32>> _reports;
};

}  // namespace vemo::test
