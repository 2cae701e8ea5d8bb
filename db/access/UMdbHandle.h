#pragma once

// Owning wrappers for the handles of libmdb.

// mdbtools.h includes glib inside extern "C"; glib must come first for C++.
#include <glib.h>
#include <mdbtools.h>

#include <memory>

namespace tarnwick {

struct TMdbHandleCloser {
    void operator()(MdbHandle* handle) const { mdb_close(handle); }
};
struct TMdbTableDefCloser {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

using TMdbHandlePtr = std::unique_ptr<MdbHandle, TMdbHandleCloser>;
using TMdbTableDefPtr = std::unique_ptr<MdbTableDef, TMdbTableDefCloser>;

} // namespace tarnwick
