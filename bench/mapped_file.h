// The least a program must do to read a file: the file's bytes mapped from the system's cache
// (all its pages at once, without copying them), and one memchr pass over its line ends, which
// any reader of its lines makes at least. The floors of reading use it.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string_view>

namespace roz::bench {

// A file mapped for reading as long as the object lives; empty when it cannot be read.
class MappedFile {
  public:
    explicit MappedFile(const char* path) {
        const int file = ::open(path, O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (file < 0) return;
        if (::fstat(file, &info) == 0 && info.st_size > 0) {
            void* at = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ,
                              MAP_PRIVATE | MAP_POPULATE, file, 0);
            if (at != MAP_FAILED) {
                data_ = static_cast<const char*>(at);
                size_ = static_cast<size_t>(info.st_size);
            }
        }
        ok_ = info.st_size == 0 || data_;
        ::close(file);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Ok() const { return ok_; }
    std::string_view Bytes() const { return {data_, size_}; }

    size_t CountLines() const {
        size_t lines = 0;
        for (const char* at = data_;
             at && (at = static_cast<const char*>(std::memchr(at, '\n', size_ - (at - data_)))); ++at)
            ++lines;
        return lines;
    }

  private:
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool ok_ = false;
};

} // namespace roz::bench
