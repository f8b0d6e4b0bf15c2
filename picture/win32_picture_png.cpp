#include "picture/win32_picture_png.h"

#include <windows.h>
// After windows.h, which they need.
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

using Microsoft::WRL::ComPtr;

namespace {

// The face the labels are drawn in: in every Windows, and in Wine.
constexpr wchar_t kFontFace[] = L"Tahoma";

[[noreturn]] void Fail(const char* step, HRESULT result) {
  char text[128];
  std::snprintf(text, sizeof text, "The picture could not be made: %s failed (0x%08lX)", step,
                static_cast<unsigned long>(result));
  throw std::runtime_error(text);
}

void Check(HRESULT result, const char* step) {
  if (FAILED(result)) Fail(step, result);
}

// COM on this thread for the encoder's lifetime (the window's thread and the
// console's main thread may already have it, in either model).
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

struct DeleteObjectOf {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DeleteDcOf {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteObjectOf>;
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, DeleteObjectOf>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDcOf>;

UINT AlignmentOf(LabelAlignment alignment) {
  switch (alignment) {
    case LabelAlignment::kCentre:
      return DT_CENTER;
    case LabelAlignment::kRight:
      return DT_RIGHT;
    case LabelAlignment::kLeft:
      break;
  }
  return DT_LEFT;
}

RECT BoxOf(const PictureLabel& label, std::int32_t height) {
  LONG left = label.x;
  if (label.alignment == LabelAlignment::kCentre) left -= label.maxWidth / 2;
  if (label.alignment == LabelAlignment::kRight) left -= label.maxWidth;
  return RECT{left, label.y, left + label.maxWidth, label.y + height};
}

// Draws each label onto the picture's pixels through a bitmap of the
// system's the size of the label's box (24 bits, rows top-down, as the
// picture holds them): the box's pixels go in, the text is drawn over them
// (clipped to the box, as on the whole picture), and they come back. The
// picture itself is never copied whole.
void DrawLabels(MapPictureResult& picture) {
  PictureImage& image = picture.image;
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) Fail("CreateCompatibleDC", HRESULT_FROM_WIN32(GetLastError()));
  const Font font(CreateFontW(-picture.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                              kFontFace));
  const HGDIOBJ oldFont = font ? SelectObject(dc.get(), font.get()) : nullptr;
  SetBkMode(dc.get(), TRANSPARENT);
  const std::int32_t boxHeight = picture.fontHeight + picture.fontHeight / 2;
  for (const PictureLabel& label : picture.labels) {
    const RECT box = BoxOf(label, boxHeight);
    const LONG width = box.right - box.left;
    const LONG height = box.bottom - box.top;
    // The part of the box on the picture.
    const LONG left = std::max<LONG>(box.left, 0);
    const LONG top = std::max<LONG>(box.top, 0);
    const LONG right = std::min<LONG>(box.right, image.width());
    const LONG bottom = std::min<LONG>(box.bottom, image.height());
    if (width <= 0 || height <= 0 || left >= right || top >= bottom) continue;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const Bitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) Fail("CreateDIBSection", HRESULT_FROM_WIN32(GetLastError()));
    const auto stride = static_cast<std::size_t>((3 * width + 3) & ~3);
    auto* const boxPixels = static_cast<std::uint8_t*>(bits);
    std::memset(boxPixels, 0xFF, stride * static_cast<std::size_t>(height));  // white beyond the picture
    const auto rowBytes = static_cast<std::size_t>(3 * (right - left));
    const auto inBox = [&](LONG y) {
      return boxPixels + static_cast<std::size_t>(y - box.top) * stride + 3 * static_cast<std::size_t>(left - box.left);
    };
    for (LONG y = top; y < bottom; ++y) std::memcpy(inBox(y), image.PixelAddress(left, y), rowBytes);

    const HGDIOBJ oldBitmap = SelectObject(dc.get(), bitmap.get());
    SetTextColor(dc.get(), RGB(label.colour.red, label.colour.green, label.colour.blue));
    RECT drawn{0, 0, width, height};
    DrawTextW(dc.get(), reinterpret_cast<const wchar_t*>(label.text.c_str()), static_cast<int>(label.text.size()),
              &drawn, AlignmentOf(label.alignment) | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    GdiFlush();
    SelectObject(dc.get(), oldBitmap);
    for (LONG y = top; y < bottom; ++y) std::memcpy(image.PixelAddress(left, y), inBox(y), rowBytes);
  }
  if (oldFont != nullptr) SelectObject(dc.get(), oldFont);
}

// Asks the encoder to leave the rows unfiltered: the picture's flat areas
// and sharp edges compress as well so as with the filters tried row by row
// (better, for the maps tried), at about half the time.
void LeaveRowsUnfiltered(IPropertyBag2* options) {
  PROPBAG2 option{};
  option.pstrName = const_cast<LPOLESTR>(L"FilterOption");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_UI1;
  value.bVal = WICPngFilterNone;
  // An encoder without the option encodes all the same.
  options->Write(1, &option, &value);
}

// The last chunk of every PNG file: its length (0), its type and its CRC.
constexpr unsigned char kEndChunk[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

}  // namespace

std::string EncodePicturePng(MapPictureResult& picture) {
  PictureImage& image = picture.image;
  if (image.width() <= 0 || image.height() <= 0) throw std::runtime_error("The picture has no pixels");
  DrawLabels(picture);

  const ComScope com;
  ComPtr<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)),
        "the imaging component (CoCreateInstance)");
  ComPtr<IStream> stream;
  Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream), "CreateStreamOnHGlobal");
  // Room for the whole file at once: a memory stream grown write by write
  // copies what it holds each time.
  ULARGE_INTEGER room{};
  room.QuadPart = image.pixels().size() + 65536;
  Check(stream->SetSize(room), "the stream's SetSize");
  ComPtr<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), "the PNG encoder");
  Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "the PNG encoder's Initialize");
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  Check(encoder->CreateNewFrame(&frame, &options), "CreateNewFrame");
  if (options) LeaveRowsUnfiltered(options.Get());
  Check(frame->Initialize(options.Get()), "the frame's Initialize");
  Check(frame->SetSize(static_cast<UINT>(image.width()), static_cast<UINT>(image.height())), "SetSize");
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  Check(frame->SetPixelFormat(&format), "SetPixelFormat");
  if (format != GUID_WICPixelFormat24bppBGR) Fail("SetPixelFormat (24 bits BGR)", E_FAIL);
  Check(frame->WritePixels(static_cast<UINT>(image.height()), static_cast<UINT>(image.stride()),
                           static_cast<UINT>(image.pixels().size()), image.PixelAddress(0, 0)),
        "WritePixels");
  Check(frame->Commit(), "the frame's Commit");
  Check(encoder->Commit(), "the encoder's Commit");

  // The file ends where the encoder stopped writing (the stream is larger).
  const LARGE_INTEGER here{};
  ULARGE_INTEGER end{};
  Check(stream->Seek(here, STREAM_SEEK_CUR, &end), "the stream's Seek");
  HGLOBAL memory = nullptr;
  Check(GetHGlobalFromStream(stream.Get(), &memory), "GetHGlobalFromStream");
  const auto* bytes = static_cast<const char*>(GlobalLock(memory));
  if (bytes == nullptr) Fail("GlobalLock", HRESULT_FROM_WIN32(GetLastError()));
  std::string png(bytes, static_cast<std::size_t>(end.QuadPart));
  GlobalUnlock(memory);
  if (png.size() < sizeof kEndChunk ||
      std::memcmp(png.data() + png.size() - sizeof kEndChunk, kEndChunk, sizeof kEndChunk) != 0) {
    Fail("the PNG encoder (its file does not end where it stopped writing)", E_FAIL);
  }
  return png;
}
