// A small upper layer: one class for each engine of a camera, each of which sets its engine up, takes frames and
// shuts it down again, through exported calls only. The board stands in for the kernel: it has memory, time and
// interrupt lines.
#pragma once

#include <vemo/camera_3a.h>
#include <vemo/jpe.h>
#include <vemo/scaler.h>
#include <vemo/vif.h>
#include <vemo/vpe_isp.h>

#include <span>

#include "tests/support/board.h"

namespace camera {

using vemo::test::Board;

// Each stage owns an engine's set-up, which a copy would tear down twice.
class Pinned {
public:
    Pinned() = default;
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
};

// A picture in the chip's memory: a plane of luma, and behind it one of interleaved chroma at half the size. The JPEG
// encoder takes planes that start on 256 bytes only, so the chroma plane starts at the first multiple of 256 behind
// the luma, which is page-aligned.
struct Nv12Picture {
    static constexpr u32 kPlaneAlignment = 256;

    Nv12Picture(Board& board, u16 pictureWidth, u16 pictureHeight)
        : width(pictureWidth), height(pictureHeight), memory(board.Allocate(ChromaOffset() + width * height / 2)) {}

    u32 ChromaOffset() const { return (width * height + kPlaneAlignment - 1) / kPlaneAlignment * kPlaneAlignment; }
    u32 Luma() const { return Raw(memory.bus); }
    u32 Chroma() const { return Luma() + ChromaOffset(); }

    u16 width;  // a multiple of 16, and so the pitch too
    u16 height;
    vemo::sim::Memory::Buffer memory;
};

// A command queue. The stages append a frame's register writes and waits to it, and the hardware runs them.
class Queue : Pinned {
public:
    explicit Queue(Board& board);
    ~Queue();

    // The record, ready for a new frame's commands.
    CmdqInterface* Begin() const;
    // Kicks the commands off and waits for the last.
    void Run() const;

private:
    Board& _board;
    s32 _id;
    CmdqInterface* _record = nullptr;
};

// The sensor and the video input, which writes raw frames into a ring of buffers.
class Capture : Pinned {
public:
    Capture(Board& board, VifRect crop);
    ~Capture();

    VifRect Crop() const { return _crop; }
    void Start() const;
    void Stop() const;

    // Waits for a frame, which the caller gives back.
    VifRingBufElm Take() const;
    void GiveBack(BusAddr buffer) const;

private:
    u32 Pitch() const;

    Board& _board;
    VifRect _crop;
};

// Makes raw frames into pictures, and steers the sensor's exposure and its own white balance by what it sees.
class Isp : Pinned {
public:
    Isp(Board& board, const Capture& capture);
    ~Isp();

    void Develop(const Queue& queue, const VifRingBufElm& raw, const Nv12Picture& to) const;
    CameraAeStatus Exposure() const;
    CameraAwbStatus WhiteBalance() const;

private:
    VemoVpeIspInstance* _instance = nullptr;
};

class Scaler : Pinned {
public:
    Scaler(const Nv12Picture& from, const Nv12Picture& to);
    ~Scaler();

    void Scale(const Queue& queue) const;

private:
    SclInstCtx* _instance = nullptr;
    SclProcessConfig _frame{};
};

class JpegEncoder : Pinned {
public:
    JpegEncoder(Board& board, const Nv12Picture& from);
    ~JpegEncoder();

    // Answers a whole file, which the next picture overwrites.
    std::span<const u8> Encode(const Queue& queue) const;

private:
    const Nv12Picture& _from;
    vemo::sim::Memory::Buffer _file;
    JpeDevice* _device = nullptr;
    JpeContext* _context = nullptr;
};

}  // namespace camera
