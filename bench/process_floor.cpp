// The floor of one roz run: a new process of the standard library alone that reads the file
// and makes one memchr pass over it (counting its lines), which any command that reads the file
// must do at least. Without a file it only starts and ends, the floor of "roz --version".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    if (argc < 2) return 0;
    const int file = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (file < 0 || ::fstat(file, &info) != 0) return 2;
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::unique_ptr<char[]> bytes(new char[size + 1]);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(file, bytes.get() + got, size - got);
        if (n <= 0) return 2;
        got += static_cast<std::size_t>(n);
    }
    ::close(file);
    std::size_t lines = 0;
    for (const char* at = bytes.get();
         (at = static_cast<const char*>(std::memchr(at, '\n', size - (at - bytes.get())))); ++at)
        ++lines;
    std::printf("%zu\n", lines);
    return 0;
}
