// What the editor remembers of the file it loaded or last saved, to notice when another
// program changes it: size, modification time, device and inode, and a hash of the content.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace roz {

struct FileIdentity {
    bool Exists = false;
    uint64_t Size = 0;
    int64_t ModifiedNs = 0; // modification time, nanoseconds since the epoch
    uint64_t Device = 0;
    uint64_t Inode = 0; // a rename-and-replace gives another inode
    uint64_t Hash = 0;  // of the content

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file whose content is `bytes` (as just read or written): size and hash
// from the bytes, time, device and inode from the file now.
FileIdentity IdentityOfContent(const std::filesystem::path& path, std::string_view bytes);

// The identity of the file as it is on disk now; Exists false when there is none (or it cannot
// be read, which a save would then report itself).
FileIdentity CurrentIdentity(const std::filesystem::path& path);

// The file's size, time, device and inode as they are now, without reading it (Hash 0); Exists
// false when there is no regular file.
FileIdentity StatIdentity(const std::filesystem::path& path);

// Whether size, time, device and inode agree: a file that has not been written since.
bool SameStat(const FileIdentity& a, const FileIdentity& b);

// Whether the file on disk holds other content than `remembered` says. A file that is gone, or
// that was never there, holds nothing to lose: false. A new modification time or a new inode
// over the same bytes (touched, or replaced by a copy of itself) is no change either.
bool ChangedOnDisk(const FileIdentity& remembered, const std::filesystem::path& path);

// The hash used for the content.
uint64_t ContentHash(std::string_view bytes);

} // namespace roz
