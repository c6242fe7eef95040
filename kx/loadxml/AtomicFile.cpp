/*
 * Replaces a file by writing a temporary one beside it, flushing that to disk and renaming it over
 * the target. Until the rename the old file is untouched, so a failed step costs only the
 * temporary file.
 */
#include "loadxml/AtomicFile.h"

#include "base/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sw {

namespace {

// A write may accept only part of the bytes, so the rest is retried, as is an interrupted call. A
// zero result sets no errno, so EIO stands in for the caller's message.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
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

} // namespace

bool writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string temp = path + ".tmp";
    const char* failedStep = nullptr;
    int error = 0;
    // Keeps the first failure and its errno, before later calls can overwrite them.
    auto check = [&](bool ok, const char* step) {
        if (!ok && !failedStep) {
            failedStep = step;
            error = errno;
        }
    };

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0, "create");
    if (fd >= 0) {
        check(writeAll(fd, bytes), "write");
        // After a failure the flush and the rename are skipped, but the descriptor is still
        // closed. Flushing comes before the rename so that the new name cannot outlive a crash
        // without its data.
        check(failedStep || ::fsync(fd) == 0, "fsync");
        check(::close(fd) == 0, "close");
        check(failedStep || ::rename(temp.c_str(), path.c_str()) == 0, "rename");
        if (failedStep)
            ::unlink(temp.c_str());
    }
    if (failedStep) {
        logTagged(LogLevel::Error, "AtomicFile", "cannot %s %s: %s; %s is left as it was", failedStep,
                  temp.c_str(), std::strerror(error), path.c_str());
        return false;
    }

    // Without this the rename itself may not survive a power loss.
    const std::string dir = directoryOf(path);
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place here, so a failure is only logged.
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        logTagged(LogLevel::Warning, "AtomicFile", "cannot fsync the directory %s: %s", dir.c_str(),
                  std::strerror(errno));
    if (dirFd >= 0)
        ::close(dirFd);
    return true;
}

} // namespace sw
