/*
 * The tuning store: one flat buffer per camera channel that holds every item which auto-exposure, auto-white-balance
 * and the image-quality engine read. Items are addressed by id, 0 to 1071.
 *
 *     Cfg_InitDbgBuf -> cfg_InitBinInfo (a tuning file, or the image from IspAlgoReadIqBinH)
 *                    -> cfg_getcfgbyenum, cfg_setcfgbyenum, ... -> cfg_ReleaseDBGInfo
 *
 * An image is a CfgImageHeader and then a copy of the buffer. In the buffer each item is its id as a u32 and then its
 * values, unaligned. Nothing here takes a lock; creating and releasing a store may sleep.
 */
#ifndef VEMO_TUNING_H
#define VEMO_TUNING_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum {
    CFG_ITEM_COUNT = 1072,
    CFG_STORE_BYTES = 39127,
    CFG_IMAGE_BYTES = 39135,
};

typedef struct CfgDbgBuf {
    u32 reserved;
    u8* buffer;
    u32 size;
} CfgDbgBuf;

typedef struct CfgImageHeader {
    u32 checksum; /* the wrapping sum of the buffer's whole little-endian words; its last three bytes are left out */
    u32 reserved;
} CfgImageHeader;

/* The words that cfg_getcfg_info_byenum fills. */
enum CfgInfoWord { CFG_INFO_COLUMNS, CFG_INFO_ROWS, CFG_INFO_TYPE, CFG_INFO_OFFSET, CFG_INFO_WORDS };

/* Gives the size in bytes that the item table lays out for a store. */
u32 Cfg_InitDbgBufInfo(void);

/* Creates a store with a zeroed buffer. Gives 0, or -1 and a null handle when memory is short. */
s32 Cfg_InitDbgBuf(CfgDbgBuf** handle);

/* Gives the size of the store's buffer in bytes. */
u32 Cfg_GetDbgBufSize(CfgDbgBuf* store);

/*
 * Copies an image of CFG_IMAGE_BYTES into the store and gives the checksum of what it copied. The caller accepts the
 * image if that equals the header's, and loads another one if not.
 */
u32 cfg_InitBinInfo(CfgDbgBuf* store, const u8* image);

/* Frees the store, if there is one, and clears the handle. Gives 0. */
s32 cfg_ReleaseDBGInfo(CfgDbgBuf** handle);

/* Fills `info` with the item's row of the item table. The store is not looked at. Gives -1 for a bad id. */
s32 cfg_getcfg_info_byenum(CfgDbgBuf* store, u32 id, u32 unused, u32 info[CFG_INFO_WORDS]);

/*
 * Copy an item's values out of and into the store: rows x columns x IQ_PARAMETER_TYPE(type) bytes, and nothing for a
 * group marker. They give -1 for a bad id.
 */
s32 cfg_getcfgbyenum(CfgDbgBuf* store, u32 id, void* destination);
s32 cfg_setcfgbyenum(CfgDbgBuf* store, u32 id, const void* source);

/* Stores the address of an item's values, which is not aligned; null for a group marker. Gives -1 for a bad id. */
s32 cfg_getcfgbyenum_ptr(CfgDbgBuf* store, u32 id, void** values);

/* Gives the bytes per element of an item with this type byte. A type with a flag bit set counts as one byte. */
u32 IQ_PARAMETER_TYPE(u32 type, u32 unused);

/* Copies the built-in image, or its first `length` bytes, and gives CFG_IMAGE_BYTES whatever the length. */
u32 IspAlgoReadIqBinH(void* destination, u32 length);

VEMO_END_DECLS

#endif
