/*
 * Puts one board with the module loaded behind plain C functions, for programs that are not tests.
 * VemoModelLoad has to come first, because the other functions reach the board through Model(),
 * which ends the program when there is none. Sinks and sensors are attached afterwards, with flags
 * here recording which places are taken. Wrong arguments end the program through sim::Fatal
 * instead of giving an error code.
 */
#include "tests/support/model.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "sim/audio.h"
#include "sim/cmdq.h"
#include "sim/display.h"
#include "sim/graphics.h"
#include "sim/hdmi_sink.h"
#include "sim/image_sensor.h"
#include "sim/isp.h"
#include "sim/jpeg_decoder.h"
#include "sim/jpeg_encoder.h"
#include "sim/ldc.h"
#include "sim/mload.h"
#include "sim/scaler.h"
#include "tests/support/board.h"

namespace {

using namespace vemo;

std::unique_ptr<test::Board> gModel;
bool gSinkPlugged = false;
std::array<bool, 4> gSensorOnPad{};

test::Board& Model() {
    if (gModel == nullptr) {
        sim::Fatal("VemoModelLoad has not been called");
    }
    return *gModel;
}

}  // namespace

void VemoModelLoad() {
    if (gModel != nullptr) {
        sim::Fatal("VemoModelLoad is called once in a program");
    }
    gModel = std::make_unique<test::Board>();
    sim::Chip& chip = gModel->chip;
    // The results are dropped: these calls are there so that the chip has the blocks before the
    // module is loaded on it.
    chip.Get<sim::CommandQueues>();
    chip.Get<sim::Isp>();
    chip.Get<sim::Scaler>();
    chip.Get<sim::Ldc>();
    chip.Get<sim::Mload>();
    chip.Get<sim::JpegEncoder>();
    chip.Get<sim::JpegDecoders>();
    chip.Get<sim::Display>();
    chip.Get<sim::Graphics>();
    chip.Get<sim::Audio>();
    chip.Get<sim::HdmiSink>();
    gSinkPlugged = false;
    gSensorOnPad = {};
    gModel->Load();
}

int VemoModelUnload() {
    Model().Unload();
    // The board's destructor runs here, and does not repeat the check that Unload has just made.
    gModel.reset();
    return 0;
}

size_t VemoModelPlayed(u32 channel, const u8** bytes) {
    if (channel != 2 && channel != 3) {
        sim::Fatal(sim::Format("audio channel %u does not play", channel));
    }
    // The caller gets a pointer into the model's own record, not a copy, so it should ask again
    // after letting time pass, and not use it after the unload.
    const std::vector<u8>& played = Model().chip.Get<sim::Audio>().Played(channel);
    *bytes = played.data();
    return played.size();
}

size_t VemoModelJpegBlocks(u32 engine, const s16** coefficients) {
    if (engine > 1) {
        sim::Fatal(sim::Format("there is no JPEG decoder engine %u", engine));
    }
    // The answer counts blocks, not coefficients: 3 blocks are 192 values from the pointer on.
    // With no blocks the pointer is null, since an empty vector has no front.
    const sim::JpegDecoders::Picture& picture = Model().chip.Get<sim::JpegDecoders>().Decoded(engine);
    *coefficients = picture.blocks.empty() ? nullptr : picture.blocks.front().data();
    return picture.blocks.size();
}

void VemoModelPlugHdmiSink(const u8* edid, size_t size) {
    constexpr size_t kBlockBytes = 128;
    constexpr size_t kMostBlocks = 512;
    // Zero needs its own test, as it is also a multiple of 128. 128 and 256 pass, 200 does not,
    // and the most is 512 x 128 = 65536 bytes.
    if (edid == nullptr || size == 0 || size % kBlockBytes != 0 || size > kMostBlocks * kBlockBytes) {
        sim::Fatal(
            sim::Format("an EDID is 1 to %zu blocks of %zu bytes, not %zu bytes", kMostBlocks, kBlockBytes, size));
    }
    sim::HdmiSink& sink = Model().chip.Get<sim::HdmiSink>();
    // Tests and sets the flag in one step. Unplugging clears it the same way, so a repeated unplug
    // does nothing.
    if (std::exchange(gSinkPlugged, true)) {
        sim::Fatal("an HDMI sink is plugged in already");
    }
    sink.Plug(std::vector<u8>(edid, edid + size));
}

void VemoModelUnplugHdmiSink() {
    sim::HdmiSink& sink = Model().chip.Get<sim::HdmiSink>();
    if (std::exchange(gSinkPlugged, false)) {
        sink.Unplug();
    }
}

void VemoModelAttachImageSensor(u32 pad, VemoModelScene scene, void* context) {
    test::Board& model = Model();
    // This must come before the flag is looked up, as the pad is the index into the array.
    if (pad >= gSensorOnPad.size()) {
        sim::Fatal(sim::Format("there is no sensor pad %u", pad));
    }
    if (scene == nullptr) {
        sim::Fatal("an image sensor needs a scene");
    }
    if (std::exchange(gSensorOnPad[pad], true)) {
        sim::Fatal(sim::Format("pad %u has an image sensor already", pad));
    }
    // The scene and its context are kept by value, but what the context points to stays the
    // caller's and must live as long as the sensor exposes frames.
    model.chip.Add<sim::ImageSensor>(pad).scene = [scene, context](double x, double y) {
        const VemoModelLight light = scene(x, y, context);
        return sim::ImageSensor::Light{light.red, light.green, light.blue};
    };
}
