/*
 * Serves /proc/audio with one node for the inputs and one for the outputs. Reading a node prints
 * the status records that the device functions keep; writing to it only checks a device id and
 * changes no device. The directory lives in a single slot, and whether that slot is filled decides
 * if the nodes still have to be created.
 */
#include "audio/drv/proc.h"

#include "audio/drv/card.h"
#include "base/log.h"
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "base/user.h"

namespace vemo::audio {

constinit DeviceStatus gAudProInfoAoList[AUD_OUTPUT_DEVICE_COUNT] = {};
constinit DeviceStatus gAudProInfoAiList[AUD_INPUT_DEVICE_COUNT] = {};

namespace {

constexpr size_t kLongestWrite = 11;

// The lines of the log go through `printer`, the limit of the file's reader.
void Show(PageWriter& page, std::span<const AudDevDesc> devices, std::span<const DeviceStatus> statuses,
          Printer printer) {
    // Entry n of the statuses belongs to device n, so there must be at least as many statuses as
    // devices.
    for (u32 id = 0; id < devices.size(); ++id) {
        HalAudDmaGetRate(devices[id].dma, printer);
        page.Printf("--------\n");
        page.Printf("Dev ID       = %d\n", id);
        page.Printf("Enable       = %d\n", statuses[id].enabled);
        page.Printf("SampleRate   = %d\n", 0);
        page.Printf("Channel      = %d\n", statuses[id].channels);
        page.Printf("BitWidth     = %d\n", statuses[id].sampleBits);
    }
}

// A write only has its device id checked. It takes the first 11 bytes, so a writer that goes on with the rest would
// print a line for every 11 bytes of it: the lines go through `printer`, the limit of the file's writer.
long CheckDeviceId(const CamUserMemory* buffer, size_t size, u32 deviceCount, Printer printer) {
    const UserText<kLongestWrite> text(buffer, size);
    if (!text) {
        return -CAM_EFAULT;
    }
    const std::optional<s64> id = ParseLeadingNumber(text.View(), Radix::FromPrefix);
    if (!id) {
        VEMO_PRINT(printer, ": %s is not in hex or decimal form.\n", text.CStr());
    } else if (*id < 0 || *id >= deviceCount) {
        // The id is printed unsigned, so -1 appears as the largest unsigned long.
        VEMO_PRINT(printer,
                   deviceCount == AUD_INPUT_DEVICE_COUNT ? ": %lu is invalid AI ID.\n" : ": %lu is invalid AO ID.\n",
                   static_cast<unsigned long>(*id));
    }
    // A bad id is only logged. The writer is told that its bytes were taken, so a write of 30
    // bytes returns 11.
    return static_cast<long>(text.BytesCopied());
}

void ShowInputs(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    page.Printf("\n[AUDIO AI]\n");
    Show(page, card.inputs, gAudProInfoAiList, printer);
}

void ShowOutputs(PageWriter& page) {
    VEMO_NODE_PRINTER(printer);
    page.Printf("\n[AUDIO AO]\n");
    Show(page, card.outputs, gAudProInfoAoList, printer);
}

long WriteInputs(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return CheckDeviceId(buffer, size, AUD_INPUT_DEVICE_COUNT, printer);
}

long WriteOutputs(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return CheckDeviceId(buffer, size, AUD_OUTPUT_DEVICE_COUNT, printer);
}

// The input node has to stay first: CreateProcNodes picks its failure message by comparing with
// entry 0.
constexpr ProcEntry kEntries[] = {
    {"ai", kReadOnly, ShowInputs, WriteInputs},
    {"ao", kReadOnly, ShowOutputs, WriteOutputs},
};

constinit Slot<ProcDirectory> gDirectory;

}  // namespace

void CreateProcNodes() {
    // A second call while the nodes exist does nothing.
    if (gDirectory) {
        return;
    }
    CamOsPrintf("%s %d\n", __func__, __LINE__);
    // The slot is filled before the directory is created, so a failure has to empty it again.
    // Otherwise the test above would turn away every later attempt.
    if (!gDirectory.Emplace().Create("audio")) {
        CamOsPrintf("[AUDIO PROC] proc_mkdir fail\n");
        RemoveProcNodes();
    } else if (const ProcEntry* failed = gDirectory->Add(kEntries)) {
        CamOsPrintf(failed == &kEntries[0] ? "[AUDIO PROC] proc_create fail - ai\n"
                                           : "[AUDIO PROC] proc_create fail - ao\n");
        // Drops the whole directory, so a failure with the second node does not leave the first
        // one behind alone.
        RemoveProcNodes();
    }
}

void RemoveProcNodes() {
    gDirectory.Reset();
}

}  // namespace vemo::audio
