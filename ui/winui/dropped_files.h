// The names in a dropped-files block (DROPFILES, as WM_DROPFILES hands it
// over), read within the block's own size: the message can come from any
// program, with a handle that is no such block.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace winui {

// The block's names in order (UTF-16, or 8-bit text in the ANSI code page),
// each ended by a NUL, the list by an empty name; nothing when the block is
// no such list within `size` bytes.
std::optional<std::vector<std::wstring>> DroppedFileNames(const void* block, std::size_t size);

// The names of a drop, and the block let go (DragFinish); nothing, and the
// handle left alone, when it is no dropped-files block of this program.
std::optional<std::vector<std::wstring>> TakeDroppedFiles(HDROP drop);

}  // namespace winui
