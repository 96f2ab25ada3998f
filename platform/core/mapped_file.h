#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// A file's bytes mapped read-only into memory, shared by every user of the same path while any
// holds it. Reading a large file this way costs no system call per read, and only the pages
// touched take memory.
class MappedFile {
  public:
    // Null (after nothing worse than a failed open) when the file cannot be mapped.
    static std::shared_ptr<const MappedFile> open(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const void* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}
    void* data_;
    std::size_t size_;
};

}  // namespace platform
