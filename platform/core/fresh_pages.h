#pragma once

#include <cstddef>

namespace platform {

// Memory written for the first time faults one page at a time: on this machine about 2.5 µs a
// page, so a picture of 720 x 1280 pixels (900 pages) costs 2.3 ms in faults alone, against
// 1.4 ms with its pages mapped in one call. Both of these do that where the system can, and
// leave the memory as it would be without them otherwise.

// Maps the pages of [data, data + bytes), memory of the caller's not yet written, ready for
// writing.
void prefaultForWriting(void* data, std::size_t bytes);

// Zeroed memory, aligned to a page, its pages mapped at once.
class ZeroedPages {
  public:
    explicit ZeroedPages(std::size_t bytes);
    ~ZeroedPages();
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;
    // Null when no memory could be had.
    void* data() const { return data_; }

  private:
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
    bool mapped_ = false;
};

}  // namespace platform
