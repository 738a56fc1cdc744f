// The VPU with its firmware, behind 32-bit registers at plain byte offsets.
//
// Compression is the firmware's business, not the driver's, so the model does none: a coded picture is a small header
// and the NV12 pixels, copied by the addresses, strides and sizes in the registers, and the decoder copies them back.
//
// Conventions that the model had to choose:
//  - Commands are answered at once; a sequence takes 1 ms and a picture 2 ms, whatever else runs.
//  - One interrupt reason is pending at a time, and is raised again while its instance bits remain.
//  - An instance cannot be destroyed or flushed while it works or has a result to collect; one that waits for the host
//    (for data, a buffer or frame buffers) can.
//  - A change of the tools, the GOP, the rates or the intra refresh starts a new GOP.
//  - The decoder waits for no more data once the explicit-end bit (0) of the stream flags is set; the bit that ends
//    the whole stream (1) is not read, as the model holds back no pictures to flush.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/chip.h"

namespace vemo::sim {

// Opens each coded picture. A user-data unit, if there is one, comes before it.
struct VpuPictureHeader {
    static constexpr u32 kMagic = 0x50555056;

    u32 magic = kMagic;
    u32 h265 = 0;
    u32 width = 0;
    u32 height = 0;
    u32 idr = 0;
    // What the encoder was told.
    u32 profile = 0;
    u32 rateControl = 0;  // 0 off, else the mode + 1
    u32 bitRate = 0;
    u32 frameRate = 0;  // numerator | (denominator - 1) << 16
    u32 qp = 0;
    u32 vuiTimeScale = 0;
    u32 mapAverage = 0;  // 0 without a map
    // What a decoder needs.
    u32 minFrameBuffers = 2;
    u32 frameBufferDelay = 0;
    u32 bitDepth = 8;
    u32 vlcBytes = 0;

    u32 PixelBytes() const { return width * height * 3 / 2; }
};

class Vpu {
public:
    // Register values by byte offset.
    using Registers = std::map<u32, u32>;

    static constexpr u32 kInterruptLine = 164;

    explicit Vpu(Chip& chip);

    // An image that boots.
    static std::vector<u8> FirmwareImage(const std::string& version = "21110510", const std::string& interface = "03",
                                         size_t size = 0x2001);

    // The n-th command or query from now, boots included, is refused for a reason, or is never answered.
    void FailNthCommand(u32 n, u32 reason) { _fault = {commands + n, reason}; }
    void HangNthCommand(u32 n) { _fault = {commands + n, std::nullopt}; }
    bool FaultWasReached() const { return _fault.at != 0 && commands >= _fault.at; }

    void RaiseInterrupt(u32 reason, u32 instance);
    void AppendToLog(const std::string& text);
    std::span<u8> LogArea() { return _chip.memory.Dma(_logAddress, kLogBytes, "VPU log"); }

    bool Running() const { return Get(kProgramCounter) != 0; }
    size_t Instances() const { return _instances.size(); }

    u32 commands = 0;
    u32 boots = 0;
    u32 minReconBuffers = 2;
    bool stalled = false;                    // work that is started never ends
    bool abandonNextPicture = false;         // it ends with an instance error
    std::function<void(Registers&)> tamper;  // sees every result before the host does

private:
    static constexpr u32 kProgramCounter = 0x004;
    static constexpr u32 kLogBytes = 0x2000;

    // What the host writes to the command register, and with kQuery, to the option register.
    enum Command : u32 {
        kInitVpu = 0x1,
        kSleepVpu = 0x4,
        kCreateInstance = 0x8,
        kFlushInstance = 0x10,
        kDestroyInstance = 0x20,
        kInitSequence = 0x40,
        kSetFrameBuffers = 0x80,
        kCodePicture = 0x100,
        kSetParameters = 0x200,
        kUpdateVlcBuffer = 0x800,
        kQuery = 0x4000,
        kUpdateBitstream = 0x8000,
    };
    enum QueryOption : u32 {
        kVpuInfo = 0,
        kResult = 2,
        kDisplayFlags = 3,
        kReadPointer = 5,
        kOutputBuffer = 6,
        kSetReadPointer = 8,
        kVlcInfo = 9,
        kSequenceInfo = 0x40,
        kLinearOutput = 0x41,
        kDebugStatus = 0x60,
        kDebugInfo = 0x61,
        kDebugFlush = 0x63,
    };
    enum SetParametersOption : u32 { kAllParameters = 0, kParameterChange = 16 };

    enum Refusal : u32 { kTaken = 0, kQueueFull = 0x1, kUnknown = 0x4, kNotReady = 0x800, kStillRunning = 0x1000 };
    enum Reason : u32 {
        kSequence = 0x40,
        kPicture = 0x100,
        kParametersSet = 0x200,
        kVlc = 0x800,
        kError = 0x1000,
        kBitstream = 0x8000,
    };
    enum class Waits { Nothing, Data, OutputBuffer, VlcBuffer, FrameBuffers };

    struct Planes {
        u32 luma;
        u32 chroma;
    };

    struct Job {
        u32 command;
        Registers arguments;
        Registers parameters;  // the encoder's, as they stood
        bool newGop = false;
    };

    struct Instance {
        u32 index = 0;
        bool encoder = false;
        bool h265 = false;
        u32 work = 0;
        std::vector<u32> buffersInUse;  // of the last registration; they must stay alive
        std::deque<Job> jobs;
        std::optional<VirtualClock::Event> working;
        Waits waits = Waits::Nothing;
        std::deque<Registers> results;

        Registers parameters;
        Time sequenceReadyAt{};
        bool newGop = true;
        u32 sinceIdr = 0;
        std::vector<u8> unwritten;
        VpuPictureHeader coded;
        u32 output = 0;
        u32 outputSize = 0;

        u32 ring = 0;
        u32 ringSize = 0;
        u32 read = 0;
        u32 write = 0;
        bool noMoreData = false;
        std::optional<VpuPictureHeader> sequence;
        std::vector<Planes> pool;
        u32 poolStride = 0;
        u32 poolSize = 0;  // width << 16 | height
        u32 displayFlags = 0;
        u32 vlcWanted = 0;
    };

    // Words that close every result.
    static constexpr u32 kFirstTimeStamp = 0x1B8;
    static constexpr u32 kWarnings = 0x1D4;
    static constexpr u32 kErrorReason = 0x1D8;
    static constexpr u32 kResultGood = 0x1DC;

    // The register that lists a reason's instances, or 0.
    static u32 ListOf(u32 reason);

    u32 Get(u32 offset) const;
    void Set(u32 offset, u32 value);
    void Hook(u32 offset, std::function<void(u32 value)> action);
    Registers Arguments() const;

    void Answer(const std::function<u32()>& command);
    u32 Boot();
    void Halt();
    u32 Command();
    u32 CreateInstance(u32 index, u32 mode);
    u32 Query(Instance& instance);
    u32 Stop(Instance& instance);
    u32 Report(Registers result);
    void RegisterFrameBuffers(Instance& instance);

    u32 Enqueue(Instance& instance, Job job);
    void Resume(Instance& instance, Waits awaited = Waits::Nothing);
    void Work(Instance& instance);
    void Suspend(Instance& instance, Waits waits, u32 reason);
    void Finish(Instance& instance, Registers result, u32 reason);
    void UpdateInterrupt();

    // vpu_encoder.cpp
    u32 EncoderCommand(Instance& instance, u32 command);
    u32 EncoderQuery(Instance& instance, u32 option);
    void CodePicture(Instance& instance, Job& job);
    void Encode(Instance& instance, Job& job);

    // vpu_decoder.cpp
    u32 DecoderCommand(Instance& instance, u32 command);
    u32 DecoderQuery(Instance& instance, u32 option);
    std::vector<u8> Unread(const Instance& instance);
    Registers Show(Instance& instance, Registers& arguments, const VpuPictureHeader& header, const u8* pixels);
    void Decode(Instance& instance, Job& job);

    Chip& _chip;
    std::map<u32, Instance> _instances;
    std::deque<std::pair<u32, u32>> _interrupts;  // reason and instance, not yet shown to the host
    struct {
        u32 at = 0;
        std::optional<u32> reason;
    } _fault;
    u32 _logAddress = 0;
    u32 _logRecords = 0;
    u32 _logEnd = 0;
    u32 _lastRecord = 0;
};

}  // namespace vemo::sim
