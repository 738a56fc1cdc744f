/* The scalar types and layout checks that every vemo header uses. */
#ifndef VEMO_TYPES_H
#define VEMO_TYPES_H

#ifdef __KERNEL__
#include <linux/stddef.h>
#include <linux/types.h>
#else
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;
typedef unsigned long long u64;
typedef signed char s8;
typedef short s16;
typedef int s32;
typedef long long s64;
#endif

#ifdef __cplusplus
#define VEMO_BEGIN_DECLS extern "C" {
#define VEMO_END_DECLS }
#define VEMO_STATIC_ASSERT static_assert
#else
#define VEMO_BEGIN_DECLS
#define VEMO_END_DECLS
#define VEMO_STATIC_ASSERT _Static_assert
#endif

/* Layout checks for a record without pointers: they hold on every target. */
#define VEMO_ASSERT_SIZE(type, bytes) VEMO_STATIC_ASSERT(sizeof(type) == (bytes), "size of " #type)
#define VEMO_ASSERT_OFFSET(type, member, bytes) \
    VEMO_STATIC_ASSERT(offsetof(type, member) == (bytes), "offset of " #type "." #member)

/* Layout checks for a record with pointers: they hold where a pointer has 32 bits, as on the chip. */
#define VEMO_ASSERT_SIZE32(type, bytes) \
    VEMO_STATIC_ASSERT(sizeof(void*) != 4 || sizeof(type) == (bytes), "size of " #type)
#define VEMO_ASSERT_OFFSET32(type, member, bytes) \
    VEMO_STATIC_ASSERT(sizeof(void*) != 4 || offsetof(type, member) == (bytes), "offset of " #type "." #member)

/*
 * An address as the media hardware sees it (a "MIU" address). The CPU's physical address of the same byte is
 * 0x20000000 higher, and bit 31 picks the second memory unit. C++ keeps it apart from plain numbers.
 */
#ifdef __cplusplus
enum class BusAddr : u32 {};

constexpr u32 Raw(BusAddr address) {
    return static_cast<u32>(address);
}
constexpr BusAddr operator+(BusAddr address, u32 bytes) {
    return BusAddr{Raw(address) + bytes};
}
constexpr BusAddr operator-(BusAddr address, u32 bytes) {
    return BusAddr{Raw(address) - bytes};
}
constexpr u32 operator-(BusAddr end, BusAddr start) {
    return Raw(end) - Raw(start);
}
constexpr BusAddr& operator+=(BusAddr& address, u32 bytes) {
    return address = address + bytes;
}
#else
typedef u32 BusAddr;
#endif

#endif
