/*
 * Prepares the data folder, claims it for one process and tells which files belong to its store.
 * On a new folder CreatePrivateDirs must come before Acquire, because Acquire creates the lock
 * file but not the folder. The lock lives as long as the open descriptor in fd_, which the
 * destructor closes. IsStoreFile needs no lock to be held.
 */
#include "engine/core/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

bool CreatePrivateDirs(const std::string& dir, std::string& why) {
    if (dir.empty()) return true;
    fs::path sofar;
    for (const fs::path& part : fs::path(dir)) {
        sofar /= part;
        // An existing entry counts as made even if it is a plain file; the stat below catches that
        // for the last part.
        if (::mkdir(sofar.c_str(), 0700) == 0 || errno == EEXIST) continue;
        why = sofar.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st{};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = dir + ": not a folder";
        return false;
    }
    return true;
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

DataDirLock::Result DataDirLock::Acquire(const std::string& dir, std::string& why) {
    // An object that already holds a lock keeps it and does not look at dir.
    if (fd_ >= 0) return Result::Taken;
    const std::string path = (fs::path(dir) / kDataDirLockName).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // flock also works on a descriptor opened for reading, so a lock file that cannot be written
    // can still be held.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return Result::NoLock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since pread and close may overwrite errno.
        const int err = errno;
        char buf[24] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        if (err != EWOULDBLOCK) {
            why = path + ": " + std::strerror(err);
            return Result::NoLock;
        }
        const std::string pid = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
        why = "another game is running on the data directory " + dir +
              (pid.find_first_not_of("0123456789") == std::string::npos && !pid.empty() ? " (process " + pid + ")"
                                                                                       : std::string());
        return Result::Busy;
    }
    // Who holds it, for the message the next one prints.
    const std::string pid = std::to_string(::getpid());
    // Emptied first: writing 981 over 12345 would otherwise leave 98145.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // a read-only lock file still locks; the number is only for the message
    }
    fd_ = fd;
    return Result::Taken;
}

bool IsStoreFile(const std::string& path, const std::string& dataDir) {
    std::error_code ec;
    const fs::path p(path);
    // The same folder, found by identity, so no spelling of the path gets past it.
    const std::string name = p.filename().string();
    // Matching by name covers files that do not exist yet, for which equivalent has nothing to
    // compare.
    if (name.starts_with("prefs.db") || name == kDataDirLockName) {
        const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
        if (fs::equivalent(parent, dataDir, ec)) return true;
    }
    for (const char* store : {"prefs.db", "prefs.db-wal", "prefs.db-shm", "prefs.db-journal", kDataDirLockName})
        if (fs::equivalent(p, fs::path(dataDir) / store, ec)) return true;  // a link to one
    // Any database: an SQLite file or a write-ahead log, by its first bytes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    unsigned char head[16] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    // Sixteen bytes take in the string's closing zero, which is part of the file header.
    if (n == 16 && std::memcmp(head, "SQLite format 3", 16) == 0) return true;
    return n >= 4 && head[0] == 0x37 && head[1] == 0x7f && head[2] == 0x06 && (head[3] & 0xfe) == 0x82;
}

}  // namespace engine
