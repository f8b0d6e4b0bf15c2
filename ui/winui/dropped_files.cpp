#include "ui/winui/dropped_files.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

namespace winui {
namespace {

// Names of `Char` from `offset` to the empty one that ends the list.
template <typename Char>
std::optional<std::vector<std::basic_string<Char>>> NamesFrom(const char* block, std::size_t size, std::size_t offset) {
  std::vector<std::basic_string<Char>> names;
  std::basic_string<Char> name;
  for (std::size_t at = offset; at + sizeof(Char) <= size; at += sizeof(Char)) {
    Char c;
    std::memcpy(&c, block + at, sizeof c);
    if (c != 0) {
      name.push_back(c);
    } else if (name.empty()) {
      return names;
    } else {
      names.push_back(std::move(name));
      name.clear();
    }
  }
  return std::nullopt;  // the block ends before the list does
}

std::wstring WideFromAnsi(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

std::optional<std::vector<std::wstring>> DroppedFileNames(const void* block, std::size_t size) {
  if (block == nullptr || size < sizeof(DROPFILES)) return std::nullopt;
  DROPFILES header;
  std::memcpy(&header, block, sizeof header);
  if (header.pFiles < sizeof(DROPFILES) || header.pFiles >= size) return std::nullopt;
  const char* bytes = static_cast<const char*>(block);
  if (header.fWide) return NamesFrom<wchar_t>(bytes, size, header.pFiles);
  const auto names = NamesFrom<char>(bytes, size, header.pFiles);
  if (!names) return std::nullopt;
  std::vector<std::wstring> wide;
  for (const std::string& name : *names) wide.push_back(WideFromAnsi(name));
  return wide;
}

std::optional<std::vector<std::wstring>> TakeDroppedFiles(HDROP drop) {
  // 0 for a value that is no memory block of this program: nothing is read.
  const SIZE_T size = GlobalSize(drop);
  if (size < sizeof(DROPFILES)) return std::nullopt;
  const void* block = GlobalLock(drop);
  if (block == nullptr) return std::nullopt;
  std::optional<std::vector<std::wstring>> names;
  try {
    names = DroppedFileNames(block, size);
  } catch (...) {
    GlobalUnlock(drop);
    throw;
  }
  GlobalUnlock(drop);
  // A block that holds no list is not a drop: it is not this window's to free.
  if (names) DragFinish(drop);
  return names;
}

}  // namespace winui
