#pragma once
// The data directory: made private, held by one game at a time, and never written by the log.
#include <string>

namespace engine {

// Creates dir and its missing parents with mode 0700 (the XDG rule for data folders); folders that
// exist keep their mode. False with why set when some part cannot be made.
bool CreatePrivateDirs(const std::string& dir, std::string& why);

// One game per data directory: an advisory lock on DIR/game.lock, held while the object lives and
// released by the kernel when the process dies, however it dies.
class DataDirLock {
public:
    enum class Result {
        Taken,   // this process holds the directory
        Busy,    // another process holds it; why names the process
        NoLock,  // the folder cannot hold a lock file (read-only, missing): nothing can be saved there either
    };
    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    Result Acquire(const std::string& dir, std::string& why);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

inline constexpr const char* kDataDirLockName = "game.lock";

// True when path is, or would be, a file of the preference store in dataDir (the store, its logs,
// moved-aside copies, the lock) or any existing SQLite file: a log must never write into one.
bool IsStoreFile(const std::string& path, const std::string& dataDir);

}  // namespace engine
