// A camera on the chip model: sensor, video input, ISP, scaler and JPEG encoder. It starts dark and tinted, and keeps
// its first picture and the one that it takes when exposure and white balance have settled.
//
// Each frame's line is what AE and AWB report once the frame has been developed. AE aims for a luma of 47.0, stops
// within 2.5 of it and stays while within 4.0; its luma here trails the picture by a frame, and its choice from a
// picture is in the fourth picture after it. So it overshoots (brightest picture 13, reported at frame 14) and settles
// at 12.575 ms and a luma of 43.7 from frame 25. AWB settles at red 1.32 and blue 2.47 to 2.48 from frame 24. The
// README's "A camera in one page" says where each figure comes from.
//
//     camera [FOLDER]
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "examples/camera/scene.h"
#include "examples/camera/stages.h"
#include "sim/cmdq.h"
#include "sim/isp.h"
#include "sim/jpeg_encoder.h"
#include "sim/scaler.h"

using namespace camera;
namespace sim = vemo::sim;

namespace {

constexpr u32 kFrames = 30;
constexpr VifRect kMiddleOfSensor{320, 180, 1280, 720};

void PowerOn(Board& board) {
    board.chip.Add<sim::ImageSensor>(0).scene = ChartInLamplight;
    board.chip.Get<sim::CommandQueues>();
    board.chip.Get<sim::Isp>();
    board.chip.Get<sim::Scaler>();
    board.chip.Get<sim::JpegEncoder>();
    board.Load();
}

void Report(u32 frame, const CameraAeStatus& ae, const CameraAwbStatus& awb) {
    // Gains come as multiples of 1/1024, and luma in tenths of an 8-bit level.
    constexpr double kUnitGain = 1024;
    constexpr double kLumaPerLevel = 10;
    const auto [shutterUs, sensorGain, ispGain] = ae.longExposure;
    std::printf("frame %2u   luma %5.1f   shutter %5.2f ms   gain %5.2f   red %4.2f   blue %4.2f\n", frame,
                ae.luma / kLumaPerLevel, shutterUs / 1000.0, sensorGain / kUnitGain * ispGain / kUnitGain,
                awb.gainR / kUnitGain, awb.gainB / kUnitGain);
}

void Save(const std::filesystem::path& path, std::span<const u8> bytes) {
    std::ofstream file(path, std::ios::binary);
    if (!file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes)).flush()) {
        sim::Fatal("cannot write " + path.string());
    }
    std::printf("wrote %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    Board board;
    PowerOn(board);

    const Nv12Picture full(board, kMiddleOfSensor.width, kMiddleOfSensor.height);
    const Nv12Picture small(board, 640, 360);
    const Queue queue(board);
    const Capture capture(board, kMiddleOfSensor);
    const Isp isp(board, capture);
    const Scaler scaler(full, small);
    const JpegEncoder encoder(board, small);

    capture.Start();
    for (u32 frame = 1; frame <= kFrames; ++frame) {
        const VifRingBufElm raw = capture.Take();
        isp.Develop(queue, raw, full);
        capture.GiveBack(raw.address);
        Report(frame, isp.Exposure(), isp.WhiteBalance());

        if (frame == 1 || frame == kFrames) {
            scaler.Scale(queue);
            Save(folder / (frame == 1 ? "first.jpg" : "last.jpg"), encoder.Encode(queue));
        }
    }
    capture.Stop();
    board.FreeInterrupts();
}
