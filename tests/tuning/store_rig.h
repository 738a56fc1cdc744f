// A tuning store that holds the built-in image.
#pragma once

#include <vemo/tuning.h>

#include <vector>

#include "ispalgo/tuning/item_ids.h"

namespace vemo::test {

inline std::vector<u8> BuiltInImage() {
    std::vector<u8> image(CFG_IMAGE_BYTES);
    IspAlgoReadIqBinH(image.data(), image.size());
    return image;
}

class TuningStore {
public:
    explicit TuningStore(const std::vector<u8>& image = BuiltInImage()) {
        Cfg_InitDbgBuf(&_handle);
        cfg_InitBinInfo(_handle, image.data());
    }
    TuningStore(const TuningStore&) = delete;
    ~TuningStore() { cfg_ReleaseDBGInfo(&_handle); }

    operator CfgDbgBuf*() const { return _handle; }

    // Elements that are not given become 0. The item's elements must be of type T.
    template <class T>
    void Set(u32 id, std::vector<T> values) {
        values.resize(Get<T>(id).size());
        cfg_setcfgbyenum(_handle, id, values.data());
    }

    template <class T>
    std::vector<T> Get(u32 id) const {
        u32 info[CFG_INFO_WORDS];
        cfg_getcfg_info_byenum(_handle, id, 0, info);
        std::vector<T> values(info[CFG_INFO_ROWS] * info[CFG_INFO_COLUMNS]);
        cfg_getcfgbyenum(_handle, id, values.data());
        return values;
    }

private:
    CfgDbgBuf* _handle = nullptr;
};

}  // namespace vemo::test
