/*
 * Obtains memory whose pages are mapped in one request instead of one fault at a time. On Linux
 * the kernel is asked to populate them; elsewhere, or where it refuses, the memory comes the
 * ordinary way. ZeroedPages remembers which way gave its block, since each has its own release.
 */
#include "platform/core/fresh_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

#if defined(__linux__)
void* mapZeroedPages(std::size_t bytes) {
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}
void unmapPages(void* data, std::size_t bytes) {
    munmap(data, bytes);
}
#else
void* mapZeroedPages(std::size_t) {
    return nullptr;
}
void unmapPages(void*, std::size_t) {}
#endif

}  // namespace

void prefaultForWriting(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Smaller buffers fault in too few pages to be worth a call.
    constexpr std::size_t kWorthPrefaulting = 256 * 1024;
    if (bytes < kWorthPrefaulting) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounded inward to whole pages, so that nothing outside the buffer is touched: with pages of
    // 4096 bytes, 5000 to 300000 becomes 8192 to 299008.
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
    // An older kernel refuses; the pages then fault in as they are written.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

ZeroedPages::ZeroedPages(std::size_t bytes) : bytes_(bytes) {
    data_ = mapZeroedPages(bytes);
    mapped_ = data_ != nullptr;
    // Also reached where mapZeroedPages is only a stub.
    if (!mapped_) data_ = std::calloc(bytes, 1);
}

ZeroedPages::~ZeroedPages() {
    if (mapped_) {
        unmapPages(data_, bytes_);
    } else {
        std::free(data_);
    }
}

}  // namespace platform
