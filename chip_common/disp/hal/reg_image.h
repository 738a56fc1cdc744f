// A copy of the display's register banks that follows every write. It exists while any context is set up.
#pragma once

#include <vemo/types.h>

namespace vemo::disp {

// Makes the image, with the values that the registers have now.
bool CreateRegisterImage();
void DestroyRegisterImage();

// A bank outside the image is reported and skipped.
void HalDispUtilityW2BYTEMSKRegBuf(u32 address, u16 value, u16 mask);
void HalDispUtilityWBYTEMSKRegBuf(u32 address, u8 value, u8 mask);
u16 HalDispUtilityR2BYTERegBuf(u32 address);

// A bank's type is its place in the image.
u32 _HalDispUtilityGetMaxType();
u32 _HalDispUtilityTransTypeToBank(u32 type);
u32 _HalDispUtilityTransBankToType(u32 bank);
void _HalDispUtilityReadBankCpyToBuffer(u32 type);
void _HalDispUtilityReadBufferCpyToBank(u32 type);

}  // namespace vemo::disp
