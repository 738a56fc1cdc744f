// The links are shared by all instances, so their registers stay out of the shadows: a replay there would undo what
// another instance has set since.
#include "vpe/hal/vantor6/handshake.h"

#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/handshake_locks.h"
#include "vpe/hal/vantor6/input_paths.h"

// Takes nine values, in the order in which RING_ARGUMENTS lists them; the two macros have to
// change together.
#define RING_FORMAT \
    "FrameIdx [%d] StarteLine [%d] BufHeight[%d] StartAddr (0x%llx, 0x%llx, 0x%llx) EndAddr (0x%llx, 0x%llx, 0x%llx)"
#define RING_ARGUMENTS(ring)                                                                              \
    (ring).frameIndex, (ring).startLine, (ring).lines, (ring).start[0], (ring).start[1], (ring).start[2], \
        (ring).end[0], (ring).end[1], (ring).end[2]

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

// Ring registers exist for two planes, although a Ring describes kPlanes of them.
constexpr u32 kRingPlanes = 2;
// The lines in a buffer whose height is not given: a row of JPEG blocks.
constexpr u32 kBlockRowLines = 16;

// Whether a link's registers have been programmed, and so have to be cleared once.
constinit bool gVencActive = false;
constinit bool gJpeActive = false;
constinit bool gJpdActive = false;

// Looks at the settings of the whole instance, not just the port being planned, and the lowest
// matching port wins. IsOnlyPortOfItsKind relies on that to find a second one.
u32 FirstPortThat(const SclHalCtx& ctx, bool (*feeds)(HalSclWdmaType)) {
    for (u32 port = 0; port < kOutputPorts; ++port) {
        if (feeds(ctx.vemo.ports[port].wdmaType)) {
            return port;
        }
    }
    return kNoPort;
}

// The DMA counts a ring's ends from the address at which it starts the frame.
void MakeRingRelative(Ring& ring, const HalSclProcessCfg& config) {
    // The stride is in pixels here, which are bytes for a format with one byte per pixel. With a
    // stride of 768 and a width of 720 the padding is 48, so a start 24576 bytes past the frame's
    // address becomes 24528.
    const u32 padding = config.buffer.stride[0] - config.size.width;
    for (u32 plane = 0; plane < kPlanes; ++plane) {
        ring.end[plane] -= config.buffer.address[plane];
        ring.start[plane] -= padding + config.buffer.address[plane];
    }
    // A packed picture has a single ring, but its second address lies one unit after the first.
    // Counting from it would put the two channels' ends a unit apart, so both take the values of
    // the first.
    if (IsPackedYuv(config.format)) {
        ring.start[1] = ring.start[0];
        ring.end[1] = ring.end[0];
    }
}

// False only for an input port that asks for the JPEG decoder's lines in a format other than
// packed YUV. An output port, or an input that reads whole frames, gets a handshake that is
// switched off, which lets SetJpdHandshake clear an old one.
bool PlanJpd(const HalPort& port, HalSclProcessCfg& config) {
    if (port.index != kInputPort || !IsJpegHandshake(config.wdmaType)) {
        config.buffer.jpd = {.port = port.index};
        HAL_TRACE(kTraceBuilders, "No JPD HandShake");
    } else if (IsPackedYuv(config.format)) {
        config.buffer.jpd = port.Wanted().buffer.jpd;
    } else {
        SCL_ERROR("Jpd HK only support YUYV");
        return false;
    }
    return true;
}

// Without a JPEG port the handshake is the asking port's own, switched off; that is how an old one gets ended.
void PlanJpe(const HalPort& port, u32 jpePort, HalSclProcessCfg& config) {
    FrameBuffer& buffer = config.buffer;
    JpeHandshake& jpe = buffer.jpe;
    if (jpePort == kNoPort) {
        jpe = {.port = port.index};
        HAL_TRACE(kTraceBuilders, "No Jpe HandShake");
        return;
    }
    // Each port of the instance gets the feeding port's handshake. SetJpeHandshake then compares
    // the port named in it with its own, so that only one port programs the link.
    jpe = port.ctx.vemo.ports[jpePort].buffer.jpe;
    if (port.index == jpePort && config.wdmaType == HalSclWdmaType::Imi) {
        HAL_TRACE(kTraceRecords, "Port [%d] IMI Phy (0x%llx, 0x%llx, 0x%llx) Stride (%d, %d, %d)", port.index,
                  buffer.address[0], buffer.address[1], buffer.address[2], buffer.stride[0], buffer.stride[1],
                  buffer.stride[2]);
    } else if (port.index == jpePort && config.wdmaType == HalSclWdmaType::RingEmi) {
        MakeRingRelative(jpe.ring, config);
    }
    HAL_TRACE(kTraceRecords, "InPort [%d] JPE_Port [%d] bJpeHk [%d] bEmi [%d] bRing [%d] " RING_FORMAT, port.index,
              jpe.port, jpe.enable, jpe.inDram, jpe.isRing, RING_ARGUMENTS(jpe.ring));
}

// Follows the same scheme as PlanJpe, but makes the ring relative whatever the memory type of the
// feeding port.
void PlanVenc(const HalPort& port, u32 vencPort, HalSclProcessCfg& config) {
    VencHandshake& venc = config.buffer.venc;
    if (vencPort == kNoPort) {
        venc = {.port = port.index};
        HAL_TRACE(kTraceBuilders, "No Venc HandShake");
        return;
    }
    venc = port.ctx.vemo.ports[vencPort].buffer.venc;
    if (port.index == vencPort) {
        MakeRingRelative(venc.ring, config);
    }
    HAL_TRACE(kTraceRecords, "InPort [%d] VEN_Port [%d] bRing [%d] bDual [%d] " RING_FORMAT, port.index, venc.port,
              venc.isRing, venc.isDual, RING_ARGUMENTS(venc.ring));
}

// If ports 1 and 3 both feed the video encoder, vencPort is 1: port 1 passes and port 3 is
// refused. Input ports pass in any case.
bool IsOnlyPortOfItsKind(const HalPort& port, u32 vencPort, u32 jpePort) {
    const HalSclWdmaType type = port.Wanted().wdmaType;
    if (port.IsOutput() && FeedsVenc(type) && port.index != vencPort) {
        SCL_ERROR("venc bind multi-port");
        return false;
    }
    if (port.IsOutput() && IsJpegHandshake(type) && port.index != jpePort) {
        SCL_ERROR("jpe bind multi-port");
        return false;
    }
    return true;
}

constexpr u32 Units(u64 bytes) {
    return static_cast<u32>(bytes >> dma::kAddressShift);
}

void SetRing(Bank bank, const WideField (&start)[kRingPlanes], const WideField (&end)[kRingPlanes], const Ring& ring) {
    for (u32 plane = 0; plane < kRingPlanes; ++plane) {
        InOrder(bank).Set(end[plane], Units(ring.end[plane]));
        // The register takes the last unit before the start. With 16-byte units, a start of 0x6000
        // gives 0x600 - 1 = 0x5FF. The start must be at least one unit, or the subtraction wraps.
        InOrder(bank).Set(start[plane], Units(ring.start[plane]) - 1);
    }
}

void ZeroAll(Bank bank, std::span<const WideField> fields) {
    for (const WideField field : fields) {
        InOrder(bank).Set(field, 0);
    }
}

void SetJpeLineBuffers(Bank bank, const HalSclProcessCfg& config) {
    const u32 lines = config.buffer.jpe.ring.lines;
    const auto& stride = config.buffer.stride;
    // The default of 32 strides suits packed YUV, whose stride is in pixels of two bytes: for 640
    // pixels, 32 * 640 = 20480 bytes are 16 lines of 1280 bytes.
    u32 lumaUnits = Units(2 * kBlockRowLines * stride[0]);
    u32 chromaUnits = Units(kBlockRowLines * stride[1]);
    if (lines != 0) {
        // Packed strides are turned back into bytes by the factor 2. For 4:2:0 with a stride of
        // 1920 and 16 lines, luma takes 30720 bytes and chroma, with 8 lines, 15360.
        lumaUnits = Units(u64{stride[0]} * lines * (IsPackedYuv(config.format) ? 2 : 1));
        chromaUnits = Units(u64{stride[1]} * (lines / 2));
    }
    // Without a ring in memory, the ring's start fields hold the index of the buffer's last unit.
    InOrder(bank).Set(write_dma::kJpeRingStart[0], lumaUnits - 1);
    InOrder(bank).Set(write_dma::kJpeRingStart[1], chromaUnits - 1);
}

// Takes a free lock if the link is wanted, and answers whether the link's registers may be touched.
template <typename Owner>
bool Claim(LockState state, void (*setLock)(Owner, bool), Owner owner, bool wanted) {
    // Nothing here gives a lock back; that is left to CloseOutput and HalSclHwClose. A free lock
    // passes even if the link is not wanted, so registers left over from a closed port can still
    // be cleared by the next frame.
    if (state == LockState::Free && wanted) {
        setLock(owner, true);
    }
    return state != LockState::Foreign;
}

// Sends a link's writes. After a loss it counts as active, so that it is cleared again.
void Send(SclHalCtx& ctx, bool& active, bool wanted) {
    HalUtilityW2BYTEMSKDirectCmdqWrite(ctx);
    // Once a clearing has gone out the flag drops, and later frames without a handshake leave the
    // link's registers alone.
    active = wanted || ctx.commandLost;
}

}  // namespace

bool PlanHandshakes(const HalPort& port, HalSclProcessCfg& config) {
    const u32 vencPort = FirstPortThat(port.ctx, FeedsVenc);
    const u32 jpePort = FirstPortThat(port.ctx, IsJpegHandshake);
    // The result is held until the end so that the three plans are still made when this check
    // refuses the port.
    const bool alone = IsOnlyPortOfItsKind(port, vencPort, jpePort);
    const bool decodable = PlanJpd(port, config);
    PlanJpe(port, jpePort, config);
    PlanVenc(port, vencPort, config);

    // A port has one frame-index field for both.
    FrameBuffer& buffer = config.buffer;
    // Has to follow both plans, since it fills the blank handshake made for the codec that has no
    // port. If the instance feeds both codecs, each handshake keeps its own index.
    if (port.index == vencPort && jpePort == kNoPort) {
        buffer.jpe.ring.frameIndex = buffer.venc.ring.frameIndex;
    } else if (port.index == jpePort && vencPort == kNoPort) {
        buffer.venc.ring.frameIndex = buffer.jpe.ring.frameIndex;
    }
    return alone && decodable;
}

void SetVencHandshake(const HalPort& port, const HalSclProcessCfg& config) {
    using namespace output;
    const VencHandshake& venc = config.buffer.venc;
    const bool wanted = venc.isRing || venc.isDual;
    // Without an encoder port each port carries a switched-off handshake in its own name. The
    // first one to get here while the link is active clears it, and the others then find the flag
    // down and return.
    if (venc.port != port.index || !(wanted || gVencActive)) {
        return;
    }
    // Losing the link to another user does not stop the frame: the error is logged and the link's
    // registers stay as that user set them.
    if (!Claim(HalSclHwGetVencLock(port.index), HalSclHwSetVencLock, port.index, wanted)) {
        if (wanted) {
            SCL_ERROR("Port [%d] venc set lock fail,already be used", port.index);
        }
        return;
    }

    InOrder(kOutputBank)
        .Set(kVencPort(wanted ? port.index : kUnlinked) | kVencHandshake(wanted) | kVencDual(venc.isDual) |
             kVencRing(venc.isRing));
    if (wanted) {
        // The frame index belongs to this port's own DMA, not to the shared link, so it may go
        // through the shadow.
        Shadowed(port.ctx, WriteDmaBank(port.index)).Set(write_dma::kFrameIndex, venc.ring.frameIndex);
        SetRing(kOutputBank, kVencRingStart, kVencRingEnd, venc.ring);
    } else {
        ZeroAll(kOutputBank, kVencRingEnd);
        ZeroAll(kOutputBank, kVencRingStart);
    }
    Send(port.ctx, gVencActive, wanted);
}

void SetJpeHandshake(const HalPort& port, const HalSclProcessCfg& config) {
    using namespace output;
    const JpeHandshake& jpe = config.buffer.jpe;
    const bool wanted = jpe.enable;
    if (jpe.port != port.index || !(wanted || gJpeActive)) {
        return;
    }
    if (!Claim(HalSclHwGetJpeLock(port.index), HalSclHwSetJpeLock, port.index, wanted)) {
        if (wanted) {
            SCL_ERROR("Port [%d] jpe set lock fail,already be used", port.index);
        }
        return;
    }

    const Bank bank = WriteDmaBank(port.index);
    InOrder(kOutputBank)
        .Set(kJpePort(wanted ? port.index : 0) | kJpeHandshake(wanted) | kJpeOnChip(wanted && !jpe.inDram));
    if (wanted) {
        Shadowed(port.ctx, bank).Set(write_dma::kFrameIndex, jpe.ring.frameIndex);
        // A ring has the ends that PlanJpe made relative; otherwise the size of the line buffers
        // is derived from the stride.
        if (jpe.isRing) {
            SetRing(bank, write_dma::kJpeRingStart, write_dma::kJpeRingEnd, jpe.ring);
        } else {
            SetJpeLineBuffers(bank, config);
        }
    } else {
        ZeroAll(bank, write_dma::kJpeRingStart);
    }
    Send(port.ctx, gJpeActive, wanted);
}

void SetJpdHandshake(const HalPort& port, const HalSclProcessCfg& config) {
    const JpdHandshake& jpd = config.buffer.jpd;
    const HalSclInputMode input = port.Input();
    const bool wanted = jpd.enable;
    if (!(wanted || gJpdActive)) {
        return;
    }
    // The input owns this lock, not a port, and HalSclHwClose releases it by the same input.
    if (!Claim(HalSclHwGetJpdLock(input), HalSclHwSetJpdLock, input, wanted)) {
        if (wanted) {
            SCL_ERROR("Port [%d] jpd set lock fail,already be used", port.index);
        }
        return;
    }

    // The stride counts pixels of two bytes, and fewer than 16 lines are raised to 16. A stride of
    // 1280 gives 1280 * 2 * 16 = 40960 bytes; with 16-byte units that is 2560, and the register
    // takes 2559.
    const u64 ringBytes = u64{config.buffer.stride[0]} * 2 * std::max<u32>(jpd.lines, kBlockRowLines);
    InOrder(kOutputBank)
        .Set(output::kJpdFeedsDip(input == HalSclInputMode::Dip) | output::kJpdOnChip(wanted && !jpd.inDram));
    InOrder(ReadDmaBank(input)).Set(read_dma::kJpdRingSize, wanted ? Units(ringBytes) - 1 : 0);
    Send(port.ctx, gJpdActive, wanted);
}

}  // namespace vemo::vpe
