#include "system/AtomicFile.h"

#include "base/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {

// "<file>.tmp-" and six characters of mkstemp's choosing.
constexpr char kTempInfix[] = ".tmp-";
constexpr char kTempPattern[] = ".tmp-XXXXXX";
constexpr size_t kUniqueLength = 6;
// The name that writes used before temporary names were unique.
constexpr char kOldTempSuffix[] = ".tmp";
// A cleaner may take a new temporary file between its creation and its lock; the write then
// starts again with another name.
constexpr int kCreateAttempts = 4;

std::atomic<int> gFaultStep{-1};
std::atomic<int> gFaultError{0};

// True, with errno set, when a test asked this step to fail.
bool injected(AtomicWriteStep step) {
    if (gFaultError.load() == 0 || gFaultStep.load() != static_cast<int>(step))
        return false;
    errno = gFaultError.load();
    return true;
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    if (injected(AtomicWriteStep::Write))
        return false;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errno = n == 0 ? EIO : errno;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Creates and locks a temporary file beside `path`; the lock tells cleaners that a write
// owns it, and lasts until the descriptor is closed, whichever way the process ends.
int createTemporary(const std::string& path, std::string& temp) {
    if (injected(AtomicWriteStep::Open)) {
        temp = path + kTempPattern;
        return -1;
    }
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        temp = path + kTempPattern;
        int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) {
            // The template is undefined after a failure; the log names the pattern.
            temp = path + kTempPattern;
            return -1;
        }
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
            ::close(fd);
            ::unlink(temp.c_str());
            return -1;
        }
        if (::fstat(fd, &opened) == 0 && ::lstat(temp.c_str(), &named) == 0 && sameFile(opened, named)) {
            // mkstemp makes the file private; a saved file is as readable as any other.
            ::fchmod(fd, 0644);
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

void syncDirectory(const std::string& path) {
    const std::string dir = directoryOf(path);
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = dirFd >= 0 && !injected(AtomicWriteStep::DirectoryFsync) && ::fsync(dirFd) == 0;
    int error = errno;
    if (dirFd >= 0)
        ::close(dirFd);
    if (!ok)
        logTagged(LogLevel::Warning, "AtomicFile",
                  "%s is written, but the %s of %s failed: %s; the new file may not survive a power loss",
                  path.c_str(), atomicWriteStepName(AtomicWriteStep::DirectoryFsync), dir.c_str(),
                  std::strerror(error));
}

bool isTemporaryName(const std::string& name, const std::string& base) {
    if (name == base + kOldTempSuffix)
        return true;
    const std::string prefix = base + kTempInfix;
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the temporary file at `candidate` when it is a regular file that no write holds.
bool removeIfStale(const std::string& candidate) {
    int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(candidate.c_str(), &named) == 0 && sameFile(opened, named)) {
        removed = ::unlink(candidate.c_str()) == 0;
        if (removed)
            logTagged(LogLevel::Info, "AtomicFile", "removed %s, left by an interrupted save (%lld bytes)",
                      candidate.c_str(), static_cast<long long>(opened.st_size));
        else
            logTagged(LogLevel::Warning, "AtomicFile", "cannot remove %s, left by an interrupted save: %s",
                      candidate.c_str(), std::strerror(errno));
    }
    ::close(fd);
    return removed;
}

} // namespace

const char* atomicWriteStepName(AtomicWriteStep step) {
    switch (step) {
    case AtomicWriteStep::Open:
        return "open";
    case AtomicWriteStep::Write:
        return "write";
    case AtomicWriteStep::Fsync:
        return "fsync";
    case AtomicWriteStep::Rename:
        return "rename";
    case AtomicWriteStep::DirectoryFsync:
        return "directory fsync";
    }
    return "?";
}

void injectAtomicWriteFault(AtomicWriteStep step, int error) {
    gFaultStep.store(static_cast<int>(step));
    gFaultError.store(error);
}

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    std::string temp;
    AtomicWriteStep failed = AtomicWriteStep::Open;
    int fd = createTemporary(path, temp);
    bool ok = fd >= 0;
    if (ok) {
        failed = AtomicWriteStep::Write;
        ok = writeAll(fd, bytes);
    }
    if (ok) {
        failed = AtomicWriteStep::Fsync;
        ok = !injected(failed) && ::fsync(fd) == 0;
    }
    if (ok) {
        failed = AtomicWriteStep::Rename;
        ok = !injected(failed) && ::rename(temp.c_str(), path.c_str()) == 0;
    }
    const int error = errno;
    if (fd >= 0) {
        if (!ok)
            ::unlink(temp.c_str());
        // Closing last keeps the lock until the temporary name is gone.
        ::close(fd);
    }
    if (!ok) {
        logTagged(LogLevel::Error, "AtomicFile",
                  "%s not written: the %s of %s failed: %s; the old file is kept", path.c_str(),
                  atomicWriteStepName(failed), temp.c_str(), std::strerror(error));
        return false;
    }
    // Without this the rename itself may not survive a power loss.
    syncDirectory(path);
    return true;
}

int removeStaleTemporaries(const std::string& path) {
    const std::string dir = directoryOf(path);
    const std::string base = fileNameOf(path);
    DIR* listing = ::opendir(dir.c_str());
    if (!listing)
        return 0;
    int removed = 0;
    const std::string prefix = dir == "." && path.find('/') == std::string::npos ? "" : dir + "/";
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (isTemporaryName(name, base) && removeIfStale(prefix + name))
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

} // namespace sw
