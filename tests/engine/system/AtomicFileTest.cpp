/*
 * Checks that writeFileAtomically() either replaces a file completely or leaves the old one
 * untouched, and that removeStaleTemporaries() clears up only what interrupted writes left. Tests
 * work in a temporary directory and compare its full listing, so a forgotten temporary file shows
 * up. Failures are injected at a chosen step or provoked through the system itself. Faults,
 * resource limits and signal handlers act on the whole process, so each arranged failure returns a
 * function that undoes it.
 */
#include "system/AtomicFile.h"

#include "support/AtomicWriteFault.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace sw {
namespace {

using test::entriesOf;
using Names = std::vector<std::string>;

// A missing file reads as an empty string, so comparing with non-empty text also proves that the
// file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool write(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

class AtomicFile : public testing::Test {
protected:
    std::string path(const std::string& name) const { return _dir.path() + name; }
    test::TempDir _dir;
};

// The lengths go 5, 100000, 4: the short last text must not be followed by a rest of the long one.
TEST_F(AtomicFile, ReplacesTheFileAndLeavesNothingBesideIt) {
    ASSERT_TRUE(write(path("f.dat"), "first"));
    ASSERT_TRUE(write(path("f.dat"), std::string(100000, 'x')));
    ASSERT_TRUE(write(path("f.dat"), "last"));
    EXPECT_EQ(readFile(path("f.dat")), "last");
    EXPECT_EQ(entriesOf(_dir.path()), Names{"f.dat"});
    // Temporary files are usually created readable by their owner alone, and a rename keeps the
    // mode. The finished file must be readable by others all the same.
    EXPECT_EQ(std::filesystem::status(path("f.dat")).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::others_read);
}

struct FaultCase {
    const char* name;
    // Makes the write of dir + "f.dat" fail; returns what undoes it.
    std::function<std::function<void()>(const std::string& dir)> arrange;
    const char* step;
    std::string reason;
};

// GoogleTest finds this by argument type and uses it to print the parameter, which it would
// otherwise show as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// The lambdas capture by value because they run after this call has returned. Injecting error 0
// takes the fault away again.
std::function<std::function<void()>(const std::string&)> inject(AtomicWriteStep step, int error) {
    return [=](const std::string&) {
        injectAtomicWriteFault(step, error);
        return [=] { injectAtomicWriteFault(step, 0); };
    };
}

class AtomicFileFault : public AtomicFile, public testing::WithParamInterface<FaultCase> {};

// Whatever step fails, the old file stays as it was, no temporary file is left and the log
// names the file, the step and the reason.
TEST_P(AtomicFileFault, KeepsTheOldFileAndNamesTheFailingStep) {
    _dir.write("f.dat", "old");
    // Listed before the failure is arranged, so it holds just f.dat.
    const Names before = entriesOf(_dir.path());
    auto undo = GetParam().arrange(_dir.path());
    test::LogCapture log;
    const bool written = write(path("f.dat"), "new contents");
    // Undone before the checks: under the 4-byte file limit, anything else this process writes to
    // a file could fail as well.
    undo();

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(path("f.dat")), "old");
    EXPECT_EQ(entriesOf(_dir.path()), before);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    // The search text stops at "tmp-", as the random ending of the temporary name is not known
    // here.
    EXPECT_NE(line.find(path("f.dat") + " not written: the " + GetParam().step + " of " + path("f.dat.tmp-")),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
}

// A file size limit makes write() itself fail, as a full disk would.
std::function<void()> limitFileSize(const std::string&) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The new contents are 12 bytes, so at most 4 fit and the write of the rest fails with EFBIG.
    // Only the soft limit is lowered, which lets the undo raise it again without privileges.
    small.rlim_cur = 4;
    // By default SIGXFSZ ends the process. Once it is ignored, write() returns an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    return [=] {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    };
}

// These are the steps up to the rename, where the old file must survive. A failed directory fsync
// comes after it and has its own test below.
INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileFault,
    testing::Values(
        FaultCase{"Open", inject(AtomicWriteStep::Open, EACCES), "open", std::strerror(EACCES)},
        FaultCase{"Write", inject(AtomicWriteStep::Write, ENOSPC), "write", std::strerror(ENOSPC)},
        FaultCase{"RealWrite", limitFileSize, "write", std::strerror(EFBIG)},
        FaultCase{"Fsync", inject(AtomicWriteStep::Fsync, EIO), "fsync", std::strerror(EIO)},
        FaultCase{"Rename", inject(AtomicWriteStep::Rename, EXDEV), "rename", std::strerror(EXDEV)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFile, RealOpenAndRenameFailuresAreNamedToo) {
    test::LogCapture log;
    EXPECT_FALSE(write(path("missing/f.dat"), "x"));
    // The name still ends in the XXXXXX pattern, since the open failed before a temporary file
    // existed.
    EXPECT_TRUE(log.contains("the open of " + path("missing/f.dat.tmp-XXXXXX") +
                             " failed: " + std::strerror(ENOENT)));

    // A directory in the way is never replaced, whatever it holds.
    _dir.write("d.dat/inside", "kept");
    EXPECT_FALSE(write(path("d.dat"), "x"));
    EXPECT_TRUE(log.contains("the rename of " + path("d.dat.tmp-")));
    EXPECT_EQ(readFile(path("d.dat/inside")), "kept");
    // The temporary file had been written by the time the rename failed, so this also shows that
    // it was removed.
    EXPECT_EQ(entriesOf(_dir.path()), Names{"d.dat"});
}

// By this step the rename has happened, so the write counts as done and returns true. The log
// names the directory without its final slash, hence the shortened path.
TEST_F(AtomicFile, FailedDirectoryFsyncIsLoggedButTheFileIsInPlace) {
    test::AtomicWriteFault fault(AtomicWriteStep::DirectoryFsync, EIO);
    test::LogCapture log;
    EXPECT_TRUE(write(path("f.dat"), "new"));
    EXPECT_EQ(readFile(path("f.dat")), "new");
    EXPECT_TRUE(log.contains("the directory fsync of " + _dir.path().substr(0, _dir.path().size() - 1)));
}

TEST_F(AtomicFile, StaleTemporariesAreRemovedAndNothingElse) {
    // Three should go: the two with six letters or digits after "tmp-", and plain "f.dat.tmp". The
    // others have five or seven characters, a dot in the ending, or another base name.
    for (const char* name : {"f.dat.tmp-a1B2c3", "f.dat.tmp-zzzzzz", "f.dat.tmp", "f.dat", "f.dat.damaged",
                             "f.dat.tmp-short", "f.dat.tmp-a1B2c3d", "f.dat.tmp-ab.123", "g.dat.tmp-a1B2c3"})
        _dir.write(name, name);
    // The directory and the link below have endings that fit the pattern; only their kind saves
    // them.
    _dir.write("f.dat.tmp-dir000/inside", "a directory is never removed");
    std::filesystem::create_symlink(path("f.dat"), path("f.dat.tmp-link00"));

    test::LogCapture log;
    EXPECT_EQ(removeStaleTemporaries(path("f.dat")), 3);
    EXPECT_EQ(entriesOf(_dir.path()),
              (Names{"f.dat", "f.dat.damaged", "f.dat.tmp-a1B2c3d", "f.dat.tmp-ab.123", "f.dat.tmp-dir000",
                     "f.dat.tmp-link00", "f.dat.tmp-short", "g.dat.tmp-a1B2c3"}));
    EXPECT_TRUE(log.contains("removed " + path("f.dat.tmp-a1B2c3") + ", left by an interrupted save"));
    EXPECT_EQ(readFile(path("f.dat")), "f.dat");
}

TEST_F(AtomicFile, ATemporaryThatAWriteStillHoldsIsLeftAlone) {
    const std::string held = _dir.write("f.dat.tmp-held00", "in flight");
    int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file, not to the process, so a second open in this same process
    // meets the lock just as another program would.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(removeStaleTemporaries(path("f.dat")), 0);
    EXPECT_TRUE(std::filesystem::exists(held));
    ::close(fd);
    // Closing the only descriptor released the lock, so the same file now counts as left behind
    // and is removed.
    EXPECT_EQ(removeStaleTemporaries(path("f.dat")), 1);
    EXPECT_FALSE(std::filesystem::exists(held));
}

} // namespace
} // namespace sw
