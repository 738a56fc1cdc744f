// One decoder engine. Nothing here checks an address or a size. Any context, but one caller at a time.
#pragma once

#include <optional>

#include "jpd/jpeg/headers.h"

namespace vemo::jpd {

enum Event : u32 {
    kDecodeDone = 0x001,
    kFirstHalfRead = 0x040,
    kSecondHalfRead = 0x080,
    kBothHalvesRead = kFirstHalfRead | kSecondHalfRead,
    kDataErrors = 0x01E,
    kAllErrors = 0xA3E,
    kAllEvents = 0xFFF,
};

enum class ReadHalf { First, Second };

enum EngineTrace : u8 { kTraceBuffers = 0x02, kTraceRegisters = 0x04, kTraceErrors = 0x08 };

// The engine loads its three tables from memory when it is told to, before it writes the picture over them.
constexpr u32 kTableBufferBytes = 2304;

struct TableBuffer {
    u8* bytes;
    BusAddr address;
};

// A colour component's tables. Null ones are left empty, or for quantisation take the default.
struct ComponentTables {
    const HuffmanTable* dc;
    const HuffmanTable* ac;
    const QuantisationTable* quantisation;
};
using PictureTables = std::array<ComponentTables, 3>;

struct EngineBuffers {
    BusAddr input;
    u32 inputSize;
    u32 readOffset;
    BusAddr output;
    u8 ringLines;  // 0 leaves the ring as it is
    TableBuffer tables;
};

struct PictureFormat {
    Extent lumaSampling;
    bool hasColour;
    bool hasRestarts;
};

struct Engine {
    u32 id = 0;
    u32 bank = 0;  // its register address
    TableBuffer tables{};
    bool threeHuffmanSets = false;
};

// From the physical address of the engine's registers. False when they are not on the bus.
bool KDrv_NJPD_InitRegBase(Engine& engine, u32 id, u32 physical);
// A mask of EngineTrace, for both engines.
void KDrv_NJPD_SetDbgLevel(u8 traces);
void KDrv_NJPD_PowerOn();
// Stops the clock by its register; the driver otherwise leaves that to the clock framework.
void KDrv_NJPD_PowerOff(const Engine& engine);
void KDrv_NJPD_Rst(const Engine& engine);

// The input is read as two halves, each once it is marked valid. Answers whether reading starts in the second.
bool KDrv_NJPD_InitBuf(Engine& engine, const EngineBuffers& buffers);
void KDrv_NJPD_SetMRC_Valid(const Engine& engine, ReadHalf half);
// The next half that is marked valid is the last.
void KDrv_NJPD_ReadLastBuffer(const Engine& engine);
void KDrv_NJPD_W2_IMI_Enable(const Engine& engine, bool on);
void KDrv_NJPD_SetWRingBuf_ENABLE(const Engine& engine, bool on);
bool KDrv_NJPD_GetWRingBuf_ENABLE(const Engine& engine);
void KDrv_NJPD_SetAutoProtect(const Engine& engine, bool on);
void KDrv_NJPD_SetWPENStartAddr(const Engine& engine, BusAddr address);
void KDrv_NJPD_SetWPENEndAddr(const Engine& engine, BusAddr address);

// The three writers fill the table buffer and ask for a reload, which KDrv_NJPD_TableLoadingStart carries out.
void KDrv_NJPD_SetDifferentHTable(Engine& engine, bool on);
void KDrv_NJPD_GTable_Rst(const Engine& engine);
void KDrv_NJPD_WriteGrpinf(const Engine& engine, const PictureTables& tables);
void KDrv_NJPD_WriteSymidx(const Engine& engine, const PictureTables& tables);
void KDrv_NJPD_WriteIQTbl(const Engine& engine, const PictureTables& tables);
void KDrv_NJPD_TableLoadingStart(const Engine& engine);
// What the writers use: a table is taken again at the next loading, from its start address.
void KDrv_NJPD_HTable_Reload_Enable(const Engine& engine);
void KDrv_NJPD_GTable_Reload_Enable(const Engine& engine);
void KDrv_NJPD_QTable_Reload_Enable(const Engine& engine);
void KDrv_NJPD_SetHTableStartAddr(const Engine& engine, BusAddr address);
void KDrv_NJPD_SetGTableStartAddr(const Engine& engine, BusAddr address);
void KDrv_NJPD_SetQTableStartAddr(const Engine& engine, BusAddr address);

// In pixels; the region in blocks.
void KDrv_NJPD_SetPicDimension(const Engine& engine, u32 width, u32 height);
void KDrv_NJPD_SetROI(const Engine& engine, Extent origin, Extent size);
void KDrv_NJPD_SetRSTIntv(const Engine& engine, u16 mcus);
void KDrv_NJPD_SetScalingDownFactor(const Engine& engine, u32 ratio);
// With it on, the input is coefficient words and not a Huffman stream.
void KDrv_NJPD_SetSoftwareVLD(const Engine& engine, bool on);
void KDrv_NJPD_EnablePowerSaving(const Engine& engine);
void KDrv_NJPD_Set_GlobalSetting00(const Engine& engine, PictureFormat format);
void KDrv_NJPD_DecodeEnable(const Engine& engine);

u32 KDrv_NJPD_GetEventFlag(const Engine& engine);
// Clears them.
void KDrv_NJPD_SetEventFlag(const Engine& engine, u32 events);

}  // namespace vemo::jpd
