// The floor of one roz run: the cheapest program doing the same input and output, built as roz
// is built (bench/CMakeLists.txt gives it roz's own compile and link options). It maps each file
// named and makes one memchr pass over its line ends, which any command that reads a file must do
// at least. With --copy IN OUT it does what a rewrite must: it writes IN's bytes to a new file
// beside OUT, syncs it, renames it over OUT and syncs the folder. Without a file it only starts
// and ends, the floor of "roz --version".
#include "bench/mapped_file.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool Copy(const char* from, const std::string& to) {
    const roz::bench::MappedFile in(from);
    if (!in.Ok()) return false;
    const std::string_view bytes = in.Bytes();
    const std::size_t slash = to.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
    const std::string temporary = to + ".floor";
    const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(file) != 0 || ::close(file) != 0 || ::rename(temporary.c_str(), to.c_str()) != 0)
        return false;
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return false;
    ::fsync(folderFd);
    ::close(folderFd);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--copy") return Copy(argv[2], argv[3]) ? 0 : 2;
    std::size_t lines = 0;
    for (int i = 1; i < argc; ++i) {
        const roz::bench::MappedFile file(argv[i]);
        if (!file.Ok()) return 2;
        lines += file.CountLines();
    }
    if (argc > 1) std::printf("%zu\n", lines);
    return 0;
}
