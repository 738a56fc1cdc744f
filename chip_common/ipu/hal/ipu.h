// The IPU's registers, and its share of the chip top's.
#pragma once

#include <vemo/ipu.h>

#include <optional>

namespace vemo::ipu {

// Thread context. Mapping again does nothing.
void MapRegisters();
void UnmapRegisters();
bool IsMapped();

// Registers that the IPU driver uses itself.
enum class SharedRegister { CcifControl, CcifTxPackage, CcifTxWord, ControllerUpper, ControllerLower };

// Null while the registers are not mapped.
void* AddressOf(SharedRegister shared);

// Everything below needs the mapping.

// These two sleep. A halt that is not acknowledged fails and leaves the IPU running.
void Start(const IpuInitRecord& firmware);
bool Halt();

bool IsDlaPowered();
void SetDlaPower(bool on);
void ClearDlaInterrupts();

bool IsKnownFrequency(u32 megahertz);
// The frequency must be a known one.
void SetFrequency(u32 megahertz);
std::optional<u32> ReadFrequency();

}  // namespace vemo::ipu
