// File identity: a stat of the file and a hash of its content.
#include "file/file_identity.h"

#include <sys/stat.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "file/atomic_file.h"

namespace roz {

namespace {

// Fills `identity` only for a regular file that stat succeeds on; otherwise returns false and
// writes nothing, so Hash and any unset field keep their earlier values.
bool StatFile(const std::filesystem::path& path, FileIdentity& identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    identity.Exists = true;
    identity.Size = static_cast<uint64_t>(info.st_size);
    // Seconds and nanoseconds joined into one count: 2 s and 5 ns give 2000000005.
    identity.ModifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.Device = static_cast<uint64_t>(info.st_dev);
    identity.Inode = static_cast<uint64_t>(info.st_ino);
    return true;
}

} // namespace

uint64_t ContentHash(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

FileIdentity IdentityOfContent(const std::filesystem::path& path, std::string_view bytes) {
    FileIdentity identity;
    // A failed stat is ignored here: time, device and inode then stay 0, while Exists, Size and
    // Hash still come from the bytes.
    StatFile(path, identity);
    identity.Exists = true;
    identity.Size = bytes.size();
    identity.Hash = ContentHash(bytes);
    return identity;
}

FileIdentity StatIdentity(const std::filesystem::path& path) {
    FileIdentity identity;
    if (!StatFile(path, identity)) return {};
    return identity;
}

bool SameStat(const FileIdentity& a, const FileIdentity& b) {
    return a.Exists == b.Exists && a.Size == b.Size && a.ModifiedNs == b.ModifiedNs && a.Device == b.Device &&
           a.Inode == b.Inode;
}

FileIdentity CurrentIdentity(const std::filesystem::path& path) {
    FileIdentity identity;
    if (!StatFile(path, identity)) return {};
    try {
        // A read that throws makes the file count as absent, the same as a missing one.
        const std::string bytes = ReadWholeFile(path);
        // Size is taken from the bytes read, not from the stat, so both fields describe the same
        // content.
        identity.Size = bytes.size();
        identity.Hash = ContentHash(bytes);
    } catch (const std::exception&) {
        return {};
    }
    return identity;
}

bool ChangedOnDisk(const FileIdentity& remembered, const std::filesystem::path& path) {
    if (!remembered.Exists) return false;
    FileIdentity now;
    if (!StatFile(path, now)) return false;
    // A different size settles it without reading the file.
    if (now.Size != remembered.Size) return true;
    // Same size: only the content tells, whatever the time says (coarse clocks, touch).
    const FileIdentity current = CurrentIdentity(path);
    // A file that cannot be read counts as unchanged.
    return current.Exists && (current.Size != remembered.Size || current.Hash != remembered.Hash);
}

} // namespace roz
