// A picture's finished rows deflated on a thread of its own while the rest
// of the map is read (png_file.h's DeflateRows), so that the end of the map
// leaves only the last rows to compress.
//
//   RowDeflater deflater(image);        // the image must outlive it and keep its pixels in place
//   deflater.Deflate(first, end);       // rows that will not change again, in order
//   std::vector<DeflatedRows> done = deflater.Finish();
//
// The rows are read on the deflater's thread while the caller writes other
// rows of the same image. Which rows become pieces is the caller's choice
// alone, so the file's bytes never depend on timing or on the thread count.
// When the thread cannot be started or zlib fails, Finish returns no
// pieces: the file's encoder then deflates those rows itself (and reports
// zlib's failure if it fails again).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "picture/picture_image.h"
#include "picture/png_file.h"

class RowDeflater {
 public:
  explicit RowDeflater(const PictureImage& image) : image_(image) {}
  RowDeflater(const RowDeflater&) = delete;
  RowDeflater& operator=(const RowDeflater&) = delete;
  // Stops after the piece in hand; the rest is dropped.
  ~RowDeflater();

  // Rows [first, end) are final: deflated on the thread, after those handed
  // over before.
  void Deflate(std::int32_t first, std::int32_t end);

  // Every piece handed over, deflated and in order, or none after a
  // failure. The pieces still waiting are deflated on the caller's thread
  // too, beside the deflater's. Once.
  std::vector<DeflatedRows> Finish();

 private:
  void Run();
  // Deflates the next waiting piece (`lock` held on entry and on return,
  // released meanwhile); false when there is none or a piece failed.
  bool DeflateNext(std::unique_lock<std::mutex>& lock);

  const PictureImage& image_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::int32_t, std::int32_t>> waiting_;
  std::vector<DeflatedRows> done_;
  bool finishing_ = false;
  bool stopping_ = false;
  bool failed_ = false;
  std::thread thread_;
};
