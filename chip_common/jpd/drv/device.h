// A device, which is one engine, and the instances on it.
//
// Locks, outermost first: the device table's, /proc's, a device's table, an instance's, a device's pool.
#pragma once

#include "base/atomic.h"
#include "base/sync.h"
#include "base/thread.h"
#include "base/time.h"
#include "jpd/drv/clocks.h"
#include "jpd/drv/dma_buffer.h"
#include "jpd/hal/engine.h"
#include "jpd/jpeg/coefficients.h"

namespace vemo::jpd {
struct Instance;
}

struct JpdDevice {
    // The engine's events since the last start. The register is read first: the handler notes one before it clears it.
    u32 Events() const {
        const u32 pending = vemo::jpd::KDrv_NJPD_GetEventFlag(engine);
        return pending | eventsSeen.Load();
    }
    // The internal buffer: a copy of the APP1 segment, the pool, and the tables of a picture that goes on chip.
    std::span<u8> PoolArea() const;
    vemo::jpd::TableBuffer OnChipTables() const;

    vemo::jpd::Engine engine;
    vemo::jpd::DeviceClock clock;
    vemo::jpd::DmaBuffer internalBuffer;
    bool needsEndOfImage = false;
    CamOsTimespec startTime{};

    vemo::Mutex tableLock;
    std::array<vemo::jpd::Instance*, JPD_INSTANCES_PER_DEVICE> instances{};

    // The pool holds one picture's coefficients; a progressive parse takes it from whoever had it.
    vemo::Mutex poolLock;
    vemo::jpd::MemoryPool pool;
    vemo::jpd::Coefficients coefficients;
    const vemo::jpd::Instance* poolOwner = nullptr;

    vemo::Atomic<u32> eventsSeen;
    vemo::Atomic<JpdCompletionCallback> callback;
    vemo::Irq irq;  // last, so that it goes first
};

namespace vemo::jpd {

// All zero when a header parse begins.
struct Picture {
    Headers headers;
    Geometry geometry;
    u32 entropyOffset;  // in the stream
    bool parsed;
};

struct Instance : JpdContext {
    JpdDevice* device = nullptr;  // null once the device is gone

    // Serialises parsing, decoding and the reading of the state.
    Mutex lock;
    JpdSize maxBaselineSize{};
    JpdSize maxProgressiveSize{};
    u32 outputFormat = 0;
    u32 outputModeUsed = JPD_OUTPUT_USED_FRAME;
    JpdInputBuffer input{};
    JpdOutputBuffer output{};
    Picture picture;
    // Shown in /proc, in hundredths: milliseconds of the last decodes, and frames a second. Nothing measures them yet.
    std::array<u32, 5> decodeTimes{};
    std::array<u32, 5> frameRates{};
};

// These answer a JPD_RESULT_*.
s32 CreateDevice(u32 id, JpdDevice*& created);
void DestroyDevice(JpdDevice& device);
// The upper layer is gone by then, so its allocator is not called.
void DestroyDevicesAtUnload();

// Takes the lowest free slot and answers it, or -1.
s32 JPD_CtxRegister(JpdDevice& device, Instance& instance);
void UnregisterInstance(Instance& instance);

void KApi_JPD_Init();
// Null for none. A call that has begun on another CPU may still be running afterwards.
void KApi_JPD_SetCbFunc(JpdDevice& device, JpdCompletionCallback callback);
// Stops the engine, and switches its ring output off.
void KApi_JPD_Rst(JpdDevice& device);
// Gives the instance's coefficients back, unless another picture has displaced them.
void ReleaseCoefficients(const Instance& instance);

}  // namespace vemo::jpd
