// The encoder half of the VPU's firmware.
#include <algorithm>
#include <cstring>

#include "sim/vpu.h"

namespace vemo::sim {
namespace {

// The registers that each bit of a parameter change carries.
const std::map<u32, std::vector<u32>> kChangeGroups = {
    {0x1, {0x128}},  {0x2, {0x130}},  {0x4, {0x150}},   {0x8, {0x124}},   {0x20, {0x188, 0x18C}},
    {0x40, {0x14C}}, {0x80, {0x1C8}}, {0x100, {0x154}}, {0x200, {0x158}}, {0x400, {0x15C, 0x168}},
};
constexpr u32 kChangesThatStartAGop = 0x34F;
constexpr u32 kTaskUnit = 0x5000;
constexpr u32 kVuiTimeScaleOffset = 16;

void Append(std::vector<u8>& stream, std::span<const u8> bytes) {
    stream.insert(stream.end(), bytes.begin(), bytes.end());
}

void AppendSemiPlanar(Memory& memory, Vpu::Registers& picture, u32 width, u32 height, std::vector<u8>& stream) {
    for (u32 line = 0; line < height; ++line) {
        Append(stream, memory.Dma(picture[0x148] + line * BitsOf(picture[0x154], 16, 31), width, "VPU luma"));
    }
    for (u32 line = 0; line < height / 2; ++line) {
        Append(stream, memory.Dma(picture[0x14C] + line * BitsOf(picture[0x154], 0, 15), width, "VPU chroma"));
        for (u32 pair = 0; BitOf(picture[0x158], 0) && pair < width / 2; ++pair) {
            std::swap(stream.end()[-2 - 2 * s64{pair}], stream.end()[-1 - 2 * s64{pair}]);
        }
    }
}

// Takes the chroma of the even lines.
void AppendPacked(Memory& memory, Vpu::Registers& picture, u32 width, u32 height, std::vector<u8>& stream) {
    const u32 crFirst = BitsOf(picture[0x158], 0, 0);
    std::vector<u8> chroma;
    for (u32 line = 0; line < height; ++line) {
        const auto bytes = memory.Dma(picture[0x148] + line * BitsOf(picture[0x154], 16, 31), 2 * width, "VPU source");
        for (u32 x = 0; x < width; ++x) {
            stream.push_back(bytes[2 * x]);
            if (line % 2 == 0) {
                chroma.push_back(bytes[(2 * (x ^ crFirst) + 1) % bytes.size()]);
            }
        }
    }
    Append(stream, chroma);
}

}  // namespace

u32 Vpu::EncoderCommand(Instance& instance, u32 command) {
    const u32 option = Get(0x104);
    if (command == kSetParameters && option == kAllParameters) {
        instance.parameters = Arguments();
        instance.sequenceReadyAt = _chip.time.Now() + 4ms;
    } else if (command == kSetParameters && option == kParameterChange) {
        for (const auto& [bit, offsets] : kChangeGroups) {
            for (const u32 offset : (Get(0x118) & bit) != 0 ? offsets : std::vector<u32>()) {
                instance.parameters[offset] = Get(offset);
            }
        }
        instance.newGop |= (Get(0x118) & kChangesThatStartAGop) != 0;
    } else if (command == kCodePicture) {
        const u32 refusal = Enqueue(instance, {command, Arguments(), instance.parameters, instance.newGop});
        instance.newGop &= refusal != kTaken;
        return refusal;
    } else if (command == kUpdateBitstream) {
        instance.output = Get(0x118);
        instance.outputSize = Get(0x11C);
        Resume(instance, Waits::OutputBuffer);
    } else if (command != kSetParameters) {
        return kUnknown;
    }
    return kTaken;
}

u32 Vpu::EncoderQuery(Instance& instance, u32 option) {
    if (option == kOutputBuffer) {
        return Report({{0x114, instance.output}, {0x118, instance.output + instance.outputSize}});
    }
    if (option != kSequenceInfo || instance.parameters.empty() || _chip.time.Now() < instance.sequenceReadyAt) {
        return kNotReady;
    }
    const u32 longTerm = BitsOf(instance.parameters[0x124], 21, 21);
    return Report({{0x11C, minReconBuffers + longTerm}, {0x120, 1}, {0x1B4, kTaskUnit}, {0x1D4, 0}, {0x1DC, 1}});
}

void Vpu::CodePicture(Instance& instance, Job& job) {
    Registers& picture = job.arguments;
    Registers& parameters = job.parameters;
    const bool forced = BitOf(picture[0x168], 20) && BitsOf(picture[0x168], 21, 23) == 3;
    const bool idr = forced || job.newGop || instance.sinceIdr >= BitsOf(parameters[0x130], 16, 31);
    instance.sinceIdr = idr ? 1 : instance.sinceIdr + 1;

    const u32 fixedQp = idr ? BitsOf(parameters[0x130], 3, 8) : BitsOf(parameters[0x130], 9, 15);
    const u32 forcedQp = idr ? BitsOf(picture[0x168], 2, 7) : BitsOf(picture[0x168], 8, 13);
    VpuPictureHeader& header = instance.coded;
    header = {.h265 = instance.h265,
              .width = BitsOf(parameters[0x11C], 0, 15),
              .height = BitsOf(parameters[0x11C], 16, 31),
              .idr = idr,
              .profile = BitsOf(parameters[0x124], 0, 2),
              .rateControl = BitOf(parameters[0x158], 0) ? BitsOf(parameters[0x158], 9, 12) + 1 : 0,
              .bitRate = parameters[0x154],
              .frameRate = parameters[0x150],
              .qp = BitOf(picture[0x168], 1) ? forcedQp : fixedQp};
    if (parameters[0x18C] != 0) {
        const auto vui = _chip.memory.Dma(parameters[0x188], parameters[0x18C], "VPU VUI");
        std::memcpy(&header.vuiTimeScale, &vui[kVuiTimeScaleOffset], sizeof(u32));
    }
    if ((picture[0x138] & 0x101) != 0) {
        _chip.memory.Dma(picture[0x13C], 1, "VPU QP map");
        header.mapAverage = BitsOf(picture[0x138], 1, 7);
    }

    std::vector<u8>& stream = instance.unwritten;
    if (BitOf(picture[0x174], 0)) {
        Append(stream, _chip.memory.Dma(picture[0x170], BitsOf(picture[0x174], 16, 31), "VPU user data"));
    }
    Append(stream, {reinterpret_cast<const u8*>(&header), sizeof header});
    (BitOf(picture[0x158], 2) ? AppendPacked : AppendSemiPlanar)(_chip.memory, picture, header.width, header.height,
                                                                 stream);
    instance.output = picture[0x118];
    instance.outputSize = picture[0x11C];
}

void Vpu::Encode(Instance& instance, Job& job) {
    if (instance.unwritten.empty()) {
        CodePicture(instance, job);
    }
    std::vector<u8>& stream = instance.unwritten;
    const u32 bytes = std::min<size_t>(stream.size(), instance.outputSize);
    std::copy_n(stream.begin(), bytes, _chip.memory.Dma(instance.output, bytes, "VPU output").begin());
    stream.erase(stream.begin(), stream.begin() + bytes);
    if (!stream.empty()) {
        Suspend(instance, Waits::OutputBuffer, kBitstream);
        return;
    }
    Finish(instance,
           {{0x114, instance.output},
            {0x118, instance.output + bytes},
            {0x124, instance.coded.idr != 0 ? 0 : 1},
            {0x12C, 0},
            {0x140, 0},
            {0x14C, bytes},
            {0x150, instance.coded.qp},
            {0x154, job.arguments[0x144]},
            {0x170, 0}},
           kPicture);
}

}  // namespace vemo::sim
