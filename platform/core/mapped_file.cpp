/*
 * Maps regular files read-only and shares one mapping among the users of a path. A table of weak
 * pointers finds a mapping still held; when its last user lets go it is unmapped, and the next
 * open maps the file afresh.
 */
#include "platform/core/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>

namespace platform {

std::shared_ptr<const MappedFile> MappedFile::open(const std::string& path) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::weak_ptr<const MappedFile>> mapped;
    // Held to the end, so that two threads cannot both map the same path.
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = mapped.find(path); it != mapped.end())
        if (auto alive = it->second.lock()) return alive;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    void* data = MAP_FAILED;
    // An empty file gives null too, since mmap refuses a length of zero.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        data = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return nullptr;
    // Readers jump about (a font's tables, one glyph here and one there): reading ahead would
    // only bring in pages nobody asked for.
    madvise(data, static_cast<std::size_t>(info.st_size), MADV_RANDOM);
    std::shared_ptr<const MappedFile> file(
        new MappedFile(data, static_cast<std::size_t>(info.st_size)));
    mapped[path] = file;
    return file;
}

MappedFile::~MappedFile() {
    munmap(data_, size_);
}

}  // namespace platform
