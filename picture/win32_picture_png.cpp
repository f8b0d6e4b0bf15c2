#include "picture/win32_picture_png.h"

#include <windows.h>
// After windows.h, which they need.
#include <wincodec.h>
#include <wrl/client.h>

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

// The pixels with the labels drawn on them, in a bitmap of the system's:
// 24 bits, rows top-down, as the picture holds them.
std::vector<std::uint8_t> LabelledPixels(const MapPictureResult& picture) {
  const PictureImage& image = picture.image;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width();
  info.bmiHeader.biHeight = -image.height();  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) Fail("CreateCompatibleDC", HRESULT_FROM_WIN32(GetLastError()));
  const Bitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) Fail("CreateDIBSection", HRESULT_FROM_WIN32(GetLastError()));
  std::memcpy(bits, image.pixels().data(), image.pixels().size());

  const HGDIOBJ oldBitmap = SelectObject(dc.get(), bitmap.get());
  const Font font(CreateFontW(-picture.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                              kFontFace));
  const HGDIOBJ oldFont = font ? SelectObject(dc.get(), font.get()) : nullptr;
  SetBkMode(dc.get(), TRANSPARENT);
  for (const PictureLabel& label : picture.labels) {
    SetTextColor(dc.get(), RGB(label.colour.red, label.colour.green, label.colour.blue));
    RECT box = BoxOf(label, picture.fontHeight + picture.fontHeight / 2);
    DrawTextW(dc.get(), reinterpret_cast<const wchar_t*>(label.text.c_str()), static_cast<int>(label.text.size()), &box,
              AlignmentOf(label.alignment) | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  GdiFlush();
  std::vector<std::uint8_t> pixels(image.pixels().size());
  std::memcpy(pixels.data(), bits, pixels.size());
  if (oldFont != nullptr) SelectObject(dc.get(), oldFont);
  SelectObject(dc.get(), oldBitmap);
  return pixels;
}

}  // namespace

std::string EncodePicturePng(const MapPictureResult& picture) {
  const PictureImage& image = picture.image;
  if (image.width() <= 0 || image.height() <= 0) throw std::runtime_error("The picture has no pixels");
  const std::vector<std::uint8_t> pixels = LabelledPixels(picture);

  const ComScope com;
  ComPtr<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)),
        "the imaging component (CoCreateInstance)");
  ComPtr<IStream> stream;
  Check(CreateStreamOnHGlobal(nullptr, TRUE, &stream), "CreateStreamOnHGlobal");
  ComPtr<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder), "the PNG encoder");
  Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "the PNG encoder's Initialize");
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  Check(encoder->CreateNewFrame(&frame, &options), "CreateNewFrame");
  Check(frame->Initialize(options.Get()), "the frame's Initialize");
  Check(frame->SetSize(static_cast<UINT>(image.width()), static_cast<UINT>(image.height())), "SetSize");
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  Check(frame->SetPixelFormat(&format), "SetPixelFormat");
  if (format != GUID_WICPixelFormat24bppBGR) Fail("SetPixelFormat (24 bits BGR)", E_FAIL);
  Check(frame->WritePixels(static_cast<UINT>(image.height()), static_cast<UINT>(image.stride()),
                           static_cast<UINT>(pixels.size()), const_cast<BYTE*>(pixels.data())),
        "WritePixels");
  Check(frame->Commit(), "the frame's Commit");
  Check(encoder->Commit(), "the encoder's Commit");

  HGLOBAL memory = nullptr;
  Check(GetHGlobalFromStream(stream.Get(), &memory), "GetHGlobalFromStream");
  STATSTG stat{};
  Check(stream->Stat(&stat, STATFLAG_NONAME), "the stream's Stat");
  const void* bytes = GlobalLock(memory);
  if (bytes == nullptr) Fail("GlobalLock", HRESULT_FROM_WIN32(GetLastError()));
  std::string png(static_cast<const char*>(bytes), static_cast<std::size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return png;
}
