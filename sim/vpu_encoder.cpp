// The encoder half of the VPU's firmware.
#include <algorithm>
#include <cstring>

#include "sim/vpu.h"

namespace vemo::sim {
namespace {

constexpr u32 kCommandOption = 0x104;

// The encoder's parameters, as ENC_SET_PARAM carries them.
constexpr u32 kChangeMask = 0x118;
constexpr u32 kSourceSize = 0x11C;       // height << 16 | width
constexpr u32 kProfile = 0x124;          // in bits 0 to 2
constexpr u32 kLongTermReferences = 21;  // bit of kProfile
constexpr u32 kCodingTools = 0x128;
constexpr u32 kIntraParameters = 0x130;  // intra period << 16 | P-picture QP << 9 | I-picture QP << 3
constexpr u32 kIntraRefresh = 0x14C;
constexpr u32 kFrameRate = 0x150;
constexpr u32 kBitRate = 0x154;
constexpr u32 kRateControl = 0x158;  // the mode in bits 9 to 12, on in bit 0
constexpr u32 kIntraQpLimits = 0x15C;
constexpr u32 kInterQpLimits = 0x168;
constexpr u32 kVuiAddress = 0x188;
constexpr u32 kVuiSize = 0x18C;
constexpr u32 kRealTimeRate = 0x1C8;

// Bits of kChangeMask.
enum Change : u32 {
    kChangeCodingTools = 0x1,
    kChangeGop = 0x2,
    kChangeFrameRate = 0x4,
    kChangeProfile = 0x8,
    kChangeVui = 0x20,
    kChangeIntraRefresh = 0x40,
    kChangeRealTimeRate = 0x80,
    kChangeBitRate = 0x100,
    kChangeRateControl = 0x200,
    kChangeQpLimits = 0x400,
};

// The registers that each bit of a parameter change carries.
const std::map<u32, std::vector<u32>> kChangeGroups = {
    {kChangeCodingTools, {kCodingTools}},   {kChangeGop, {kIntraParameters}},
    {kChangeFrameRate, {kFrameRate}},       {kChangeProfile, {kProfile}},
    {kChangeVui, {kVuiAddress, kVuiSize}},  {kChangeIntraRefresh, {kIntraRefresh}},
    {kChangeRealTimeRate, {kRealTimeRate}}, {kChangeBitRate, {kBitRate}},
    {kChangeRateControl, {kRateControl}},   {kChangeQpLimits, {kIntraQpLimits, kInterQpLimits}},
};
// A change of the VUI, the real-time rate or the QP limits leaves the GOP running.
constexpr u32 kChangesThatStartAGop = kChangeCodingTools | kChangeGop | kChangeFrameRate | kChangeProfile |
                                      kChangeIntraRefresh | kChangeBitRate | kChangeRateControl;

// The arguments of ENC_PIC.
constexpr u32 kOutputAddress = 0x118;
constexpr u32 kOutputSize = 0x11C;
constexpr u32 kMapOptions = 0x138;  // the mean QP of the map in bits 1 to 7
// Either of the two bits is enough for the map to count as used.
constexpr u32 kMapsUsed = 0x101;    // of kMapOptions
constexpr u32 kMapAddress = 0x13C;
constexpr u32 kSourceIndex = 0x144;
constexpr u32 kSourceLuma = 0x148;
constexpr u32 kSourceChroma = 0x14C;
constexpr u32 kSourceStrides = 0x154;  // luma << 16 | chroma
constexpr u32 kSourceFormat = 0x158;
constexpr u32 kCrFirst = 0;  // bit of kSourceFormat
constexpr u32 kPacked = 2;   // bit of kSourceFormat
// The type in bits 21 to 23, the P-picture QP in bits 8 to 13 and the I-picture's in bits 2 to 7.
constexpr u32 kOverrides = 0x168;
constexpr u32 kQpForced = 1;     // bit of kOverrides
constexpr u32 kTypeForced = 20;  // bit of kOverrides
constexpr u32 kForcedIdr = 3;
constexpr u32 kUserDataAddress = 0x170;
constexpr u32 kUserData = 0x174;  // size << 16 | attached

// The output buffer's pointers, in a picture's result and as queried.
constexpr u32 kOutputReadPointer = 0x114;
constexpr u32 kOutputWritePointer = 0x118;

// A picture's result.
constexpr u32 kPictureType = 0x124;  // 0 for I, 1 for P
constexpr u32 kReconIndex = 0x12C;
constexpr u32 kDroppedPictures = 0x140;
constexpr u32 kPictureBytes = 0x14C;
constexpr u32 kAverageQp = 0x150;
constexpr u32 kResultSourceIndex = 0x154;
constexpr u32 kReencodeStatus = 0x170;

// The answer to GET_ENC_SEQ_INFO.
constexpr u32 kMinFrameBuffers = 0x11C;
constexpr u32 kMinSourceFrames = 0x120;
constexpr u32 kTaskUnitWord = 0x1B4;
constexpr u32 kTaskUnit = 0x5000;
// The time scale is 4 bytes long, so a VUI that is attached must have at least 20 bytes.
constexpr u32 kVuiTimeScaleOffset = 16;

void Append(std::vector<u8>& stream, std::span<const u8> bytes) {
    stream.insert(stream.end(), bytes.begin(), bytes.end());
}

// Drops the padding between lines and puts Cb before Cr whatever the source's order, so the
// decoder needs to know neither strides nor format.
void AppendSemiPlanar(Memory& memory, Vpu::Registers& picture, u32 width, u32 height, std::vector<u8>& stream) {
    for (u32 line = 0; line < height; ++line) {
        Append(stream,
               memory.Dma(picture[kSourceLuma] + line * BitsOf(picture[kSourceStrides], 16, 31), width, "VPU luma"));
    }
    for (u32 line = 0; line < height / 2; ++line) {
        Append(stream,
               memory.Dma(picture[kSourceChroma] + line * BitsOf(picture[kSourceStrides], 0, 15), width, "VPU chroma"));
        for (u32 pair = 0; BitOf(picture[kSourceFormat], kCrFirst) && pair < width / 2; ++pair) {
            // Works back from the end of the line just appended: pair 0 is its last two bytes,
            // pair 1 the two before. The cast to a signed type keeps the negative offsets from
            // wrapping.
            std::swap(stream.end()[-2 - 2 * s64{pair}], stream.end()[-1 - 2 * s64{pair}]);
        }
    }
}

// Takes the chroma of the even lines.
void AppendPacked(Memory& memory, Vpu::Registers& picture, u32 width, u32 height, std::vector<u8>& stream) {
    const u32 crFirst = BitsOf(picture[kSourceFormat], kCrFirst, kCrFirst);
    std::vector<u8> chroma;
    for (u32 line = 0; line < height; ++line) {
        const auto bytes =
            memory.Dma(picture[kSourceLuma] + line * BitsOf(picture[kSourceStrides], 16, 31), 2 * width, "VPU source");
        for (u32 x = 0; x < width; ++x) {
            stream.push_back(bytes[2 * x]);
            if (line % 2 == 0) {
                // Luma is in the even bytes and chroma in the odd ones. With Cr first, the XOR
                // swaps neighbours: x = 2 reads byte 2 * 3 + 1 = 7 and x = 3 reads byte 5. The
                // remainder matters for an odd width only, where the last x would otherwise point
                // past the line.
                chroma.push_back(bytes[(2 * (x ^ crFirst) + 1) % bytes.size()]);
            }
        }
    }
    // NV12 has all luma before any chroma, so the chroma is gathered apart and added last.
    Append(stream, chroma);
}

}  // namespace

u32 Vpu::EncoderCommand(Instance& instance, u32 command) {
    const u32 option = Get(kCommandOption);
    if (command == kSetParameters && option == kAllParameters) {
        // The whole set is replaced, and the sequence query answers kNotReady until the 4 ms are
        // over.
        instance.parameters = Arguments();
        instance.sequenceReadyAt = _chip.time.Now() + 4ms;
    } else if (command == kSetParameters && option == kParameterChange) {
        // Only the groups named in the mask are copied, as the other registers may hold words of
        // unrelated commands. Mask 0x102 takes the intra parameters and the bit rate and starts a
        // GOP; mask 0x20 takes the two VUI words and does not.
        for (const auto& [bit, offsets] : kChangeGroups) {
            for (const u32 offset : (Get(kChangeMask) & bit) != 0 ? offsets : std::vector<u32>()) {
                instance.parameters[offset] = Get(offset);
            }
        }
        instance.newGop |= (Get(kChangeMask) & kChangesThatStartAGop) != 0;
    } else if (command == kCodePicture) {
        // The job carries its own copy of the parameters, so a later change does not reach
        // pictures that are already queued.
        const u32 refusal = Enqueue(instance, {command, Arguments(), instance.parameters, instance.newGop});
        // The flag is used up only by a picture that was taken; after a refusal it stays for the
        // next attempt.
        instance.newGop &= refusal != kTaken;
        return refusal;
    } else if (command == kUpdateBitstream) {
        // Encode reads the buffer from the instance, not from the job, so the rest of a waiting
        // picture goes to the new one.
        instance.output = Get(kOutputAddress);
        instance.outputSize = Get(kOutputSize);
        Resume(instance, Waits::OutputBuffer);
    } else if (command != kSetParameters) {
        // A kSetParameters with some other option does not get here: it is taken and changes
        // nothing.
        return kUnknown;
    }
    return kTaken;
}

u32 Vpu::EncoderQuery(Instance& instance, u32 option) {
    // The whole buffer is given as written. That holds for a picture that waits for room, since
    // Encode suspends only after filling all of outputSize.
    if (option == kOutputBuffer) {
        return Report(
            {{kOutputReadPointer, instance.output}, {kOutputWritePointer, instance.output + instance.outputSize}});
    }
    if (option != kSequenceInfo || instance.parameters.empty() || _chip.time.Now() < instance.sequenceReadyAt) {
        return kNotReady;
    }
    // Long-term references cost one more frame buffer: with the default of 2 the answer is 3.
    const u32 longTerm = BitsOf(instance.parameters[kProfile], kLongTermReferences, kLongTermReferences);
    return Report({{kMinFrameBuffers, minReconBuffers + longTerm},
                   {kMinSourceFrames, 1},
                   {kTaskUnitWord, kTaskUnit},
                   {kWarnings, 0},
                   {kResultGood, 1}});
}

// Builds the complete coded picture in `unwritten` and leaves the writing to Encode. It must run
// once per picture, because it advances the count that places the IDR pictures.
void Vpu::CodePicture(Instance& instance, Job& job) {
    Registers& picture = job.arguments;
    Registers& parameters = job.parameters;
    const bool forced = BitOf(picture[kOverrides], kTypeForced) && BitsOf(picture[kOverrides], 21, 23) == kForcedIdr;
    // The count includes the IDR picture itself. With a period of 30, one IDR picture and 29
    // others bring it to 30, and the next is IDR again. A period of 0 or 1 makes every picture
    // IDR, and a forced one restarts the count.
    const bool idr = forced || job.newGop || instance.sinceIdr >= BitsOf(parameters[kIntraParameters], 16, 31);
    instance.sinceIdr = idr ? 1 : instance.sinceIdr + 1;

    const u32 fixedQp = idr ? BitsOf(parameters[kIntraParameters], 3, 8) : BitsOf(parameters[kIntraParameters], 9, 15);
    const u32 forcedQp = idr ? BitsOf(picture[kOverrides], 2, 7) : BitsOf(picture[kOverrides], 8, 13);
    VpuPictureHeader& header = instance.coded;
    // Assigning the whole header resets the fields not named here, so no time scale or map average
    // is left over from the picture before. The mode is stored plus 1 to tell mode 0 from rate
    // control that is off.
    header = {.h265 = instance.h265,
              .width = BitsOf(parameters[kSourceSize], 0, 15),
              .height = BitsOf(parameters[kSourceSize], 16, 31),
              .idr = idr,
              .profile = BitsOf(parameters[kProfile], 0, 2),
              .rateControl = BitOf(parameters[kRateControl], 0) ? BitsOf(parameters[kRateControl], 9, 12) + 1 : 0,
              .bitRate = parameters[kBitRate],
              .frameRate = parameters[kFrameRate],
              .qp = BitOf(picture[kOverrides], kQpForced) ? forcedQp : fixedQp};
    if (parameters[kVuiSize] != 0) {
        const auto vui = _chip.memory.Dma(parameters[kVuiAddress], parameters[kVuiSize], "VPU VUI");
        std::memcpy(&header.vuiTimeScale, &vui[kVuiTimeScaleOffset], sizeof(u32));
    }
    if ((picture[kMapOptions] & kMapsUsed) != 0) {
        // The map's contents are not used: one byte is accessed, and the mean comes from the
        // options. Options of 0x3D have bit 0 set and give a mean of 30.
        _chip.memory.Dma(picture[kMapAddress], 1, "VPU QP map");
        header.mapAverage = BitsOf(picture[kMapOptions], 1, 7);
    }

    std::vector<u8>& stream = instance.unwritten;
    // User data has to go in before the header, as the decoder searches for the magic and expects
    // the pixels right behind the header.
    if (BitOf(picture[kUserData], 0)) {
        Append(stream,
               _chip.memory.Dma(picture[kUserDataAddress], BitsOf(picture[kUserData], 16, 31), "VPU user data"));
    }
    Append(stream, {reinterpret_cast<const u8*>(&header), sizeof header});
    (BitOf(picture[kSourceFormat], kPacked) ? AppendPacked : AppendSemiPlanar)(_chip.memory, picture, header.width,
                                                                               header.height, stream);
    // Set while coding and not on each run of Encode, which would undo the new buffer that
    // kUpdateBitstream supplied.
    instance.output = picture[kOutputAddress];
    instance.outputSize = picture[kOutputSize];
}

void Vpu::Encode(Instance& instance, Job& job) {
    // Leftover bytes mean that this job was suspended for lack of room, so it goes on writing
    // instead of coding again. A picture just coded is never empty, as it has at least its header.
    if (instance.unwritten.empty()) {
        CodePicture(instance, job);
    }
    std::vector<u8>& stream = instance.unwritten;
    // A stream of 100 bytes and a buffer of 60 write 60 and suspend; the next buffer gets the
    // other 40.
    const u32 bytes = std::min<size_t>(stream.size(), instance.outputSize);
    std::copy_n(stream.begin(), bytes, _chip.memory.Dma(instance.output, bytes, "VPU output").begin());
    stream.erase(stream.begin(), stream.begin() + bytes);
    if (!stream.empty()) {
        Suspend(instance, Waits::OutputBuffer, kBitstream);
        return;
    }
    // Pointers and kPictureBytes describe the last buffer only, so in a picture split into 60 and
    // 40 bytes they report 40. The source index comes from the job, which names the frame that the
    // host can reuse.
    Finish(instance,
           {{kOutputReadPointer, instance.output},
            {kOutputWritePointer, instance.output + bytes},
            {kPictureType, instance.coded.idr != 0 ? 0 : 1},
            {kReconIndex, 0},
            {kDroppedPictures, 0},
            {kPictureBytes, bytes},
            {kAverageQp, instance.coded.qp},
            {kResultSourceIndex, job.arguments[kSourceIndex]},
            {kReencodeStatus, 0}},
           kPicture);
}

}  // namespace vemo::sim
