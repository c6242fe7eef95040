/*
 * Drives the check from the command line: it reads the language codes from the packs, runs the
 * check for each selected language, merges equal problems and prints them once. Without a language
 * option each run happens in a forked child that sends text lines through a pipe; with one, the
 * check runs directly in this process. Both ways feed the same collector, which remembers the
 * languages a problem occurred with. Problems go to standard output and the closing summary to
 * standard error.
 */
#include "sw-check/CheckTool.h"

#include "common/CommandLine.h"
#include "common/ToolErrors.h"
#include "sw-check/CheckRun.h"
#include "sw-check/ContentRoot.h"
#include "sw-check/LanguagePacks.h"
#include "sw-check/LogTap.h"
#include "system/FileUtils.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace sw::check {

namespace {

constexpr const char* kAbout = R"(
Checks a resource root the way the game reads it: every description is loaded with the
framework's own loaders (headless, nothing drawn), and every reference it makes must
resolve: description files and templates (through the search paths "mobile", the language
code and the root), types, sprite-sheet atlases and their frames ("atlas::frame", from the
atlases the title screen registers), images, bitmap fonts with their pages and the glyphs
the texts need, sounds behind macros (ini/my_mysounds.xml), text keys in the language packs
(every column), callbacks, action texts and their frames, and what the code itself opens.
The level files of the level list keep the level rules: routes keyed 0, 1, 2 … with lanes
side by side that start off the map picture, active tower places, waves that yield creeps
of files that exist and routes of their layer, "waves_hard" mirroring "waves", stars and
wave delays in order, decorations and placed units with their files, a map picture per
level. The unit files keep the unit rules: each tower level file with its name, level,
maxlevel, targets and a charge cycle; creeps of waves and spawn lists with a file, a row of
the "creeps" table, lives to cost and a layer; machines that name only the unit machine's
states and events, one transition per element, with the transitions walkers, towers (the
reference graph) and bullets need; bullets that fly and can hit; resistances above 0;
effect descriptions of a known type with what it needs. Every line a loader logs is
reported too. A text that is one word of letters, digits, '_', '.' or '-' is taken as a
key. Values built from macros the code sets only at run time are
not resolved.

Each problem is printed as "file: element path: message", followed by the languages it
occurs with when not with all. A warning, content the game reads but that is most likely
not meant, is printed the same way with "warning: " before its message. Exit status: 0
without problems (warnings aside), 1 with problems, 2 on a usage error.
)";

// First characters of the two kinds of control line a child writes to its pipe. Lines that start
// with neither are tried as problems, so both ends have to agree on these.
constexpr const char* kProgress = "@";
constexpr const char* kDocuments = "#documents ";

struct Merged {
    Problem problem;
    std::set<std::string> languages;
};

// Merges the problems of several languages. Two problems are the same when file, place and message
// agree; the other fields are kept from the first one added.
class Collector {
public:
    void add(const Problem& problem, const std::string& language) {
        const std::string key = problem.file + '\t' + problem.where + '\t' + problem.message;
        // The index maps a key to its position in `_merged`. The size before the push is the
        // position a new entry gets; for a known key `emplace` changes nothing and `it` leads to
        // the earlier entry.
        auto [it, added] = _index.emplace(key, _merged.size());
        if (added) {
            _merged.push_back({problem, {}});
        }
        _merged[it->second].languages.insert(language);
    }

    // Sorted by file, in the order found within a file.
    std::vector<Merged> sorted() const {
        std::vector<Merged> out = _merged;
        std::stable_sort(out.begin(), out.end(),
                         [](const Merged& a, const Merged& b) { return a.problem.file < b.problem.file; });
        return out;
    }

private:
    std::vector<Merged> _merged;
    std::map<std::string, std::size_t> _index;
};

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        out += (out.empty() ? "" : ", ") + item;
    }
    return out;
}

// The codes of the packs' "id" row.
std::vector<std::string> packLanguages(const std::string& root) {
    // The file utilities are one object for the whole process, so they are reset before and after.
    // The inner block ends the log tap and the content root before the second reset.
    FileUtils& files = FileUtils::instance();
    files.reset();
    files.setResourceRoot(root);
    std::vector<std::string> codes;
    {
        const LogTap quiet;
        const ContentRoot content(root, "");
        codes = LanguagePacks(content).codes();
    }
    files.reset();
    std::vector<std::string> distinct;
    for (const std::string& code : codes) {
        // Empty and repeated codes are dropped and the first order is kept: "en", "", "de", "en"
        // gives "en", "de".
        if (!code.empty() && std::find(distinct.begin(), distinct.end(), code) == distinct.end()) {
            distinct.push_back(code);
        }
    }
    return distinct;
}

// A pipe may take only part of the text, so writing goes on from where the last call stopped. Zero
// or an error gives up with false.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Runs one language in a child process and gathers what it found. A child that stops is
// reported at the file it was reading.
std::size_t checkInChild(const std::string& root, const std::string& language,
                         const std::vector<std::string>& languages, Collector& collector) {
    int fds[2];
    if (::pipe(fds) != 0) {
        collector.add({root, "", "sw-check: no pipe for the check with language " + language, {}}, language);
        return 0;
    }
    // Text still buffered in stdio would be copied into the child by the fork and come out twice
    // once both processes flush.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Each progress line is written straight to the pipe, without a buffer, so it reaches the
        // parent even when the child is stopped by the document it names.
        const RunResult result = checkLanguage(root, language, languages, [&](const std::string& file) {
            writeAll(fds[1], kProgress + file + "\n");
        });
        // The count and the problems are sent once the check has ended; until then the pipe
        // carries progress lines only.
        std::ostringstream out;
        out << kDocuments << result.documents << "\n";
        for (const Problem& problem : result.report.problems()) {
            writeProblem(out, problem);
        }
        writeAll(fds[1], out.str());
        ::close(fds[1]);
        std::fflush(nullptr);
        // The parent owns the process's state; leave without running its exit handlers.
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string received;
    char buffer[4096];
    // `read` reports the end only when all write ends are closed, which is why the parent closes
    // its own first. Emptying the pipe before waiting matters too: a child with more output than
    // the pipe holds would block, and `waitpid` would never return.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        received.append(buffer, std::size_t(n));
    }
    ::close(fds[0]);
    int status = 0;
    // Covers a failed fork and a failed wait. With the usual encoding of wait statuses -1 counts
    // neither as exited nor as signalled, so the message below says "failed".
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        status = -1;
    }

    std::size_t documents = 0;
    std::string lastFile;
    std::istringstream lines(received);
    for (std::string line; std::getline(lines, line);) {
        Problem problem;
        // "@ini/a.xml" sets the last file to "ini/a.xml". A later progress line replaces it, so
        // after the loop it names the document the child announced last.
        if (line.rfind(kProgress, 0) == 0) {
            lastFile = line.substr(1);
        } else if (line.rfind(kDocuments, 0) == 0) {
            documents = std::stoul(line.substr(std::string(kDocuments).size()));
        } else if (readProblem(line, problem)) {
            collector.add(problem, language);
        }
    }
    // Anything but a normal exit with status 0 becomes a problem of its own. A child that stopped
    // before announcing a document is reported at the root instead.
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        const std::string how =
            WIFSIGNALED(status) ? "was stopped by signal " + std::to_string(WTERMSIG(status)) : "failed";
        collector.add({lastFile.empty() ? root : lastFile,
                       "",
                       "the check " + how + " while reading this file (see the lines above)",
                       {}},
                      language);
    }
    // Stays 0 when the child stopped before it sent its count.
    return documents;
}

} // namespace

int runCheckTool(const std::vector<std::string>& args) {
    tools::CommandLine cl("sw-check", "[options] DIR",
                          {{"language", 'l', "CODE", "check with this language only, in this process"},
                           {"help", 'h', "", "show this text"}});
    std::string error;
    // Help needs no directory, so the number of positional arguments counts only without it. The
    // parser's own message goes before the general hint.
    if (!cl.parse(args, &error) || (!cl.has("help") && cl.positional().size() != 1))
        return tools::usageError("sw-check", error.empty() ? "give one resource root" : error);
    if (cl.has("help")) {
        std::fputs((cl.helpText() + kAbout).c_str(), stdout);
        return 0;
    }
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(cl.positional().front(), ec);
    if (ec || !std::filesystem::is_directory(dir, ec))
        return tools::usageError("sw-check", cl.positional().front() + " is not a directory");
    // "/w/x/../content" becomes "/w/content/". The closing slash is what `ContentRoot` expects,
    // and the same string is cut out of the messages before printing.
    std::string root = dir.lexically_normal().generic_string();
    if (root.back() != '/') {
        root += '/';
    }

    const std::vector<std::string> languages = packLanguages(root);
    // With the option only one language is checked, but the run still receives the full list of
    // pack languages.
    std::vector<std::string> selected =
        cl.has("language") ? std::vector<std::string>{cl.value("language")} : languages;
    // Packs that name no language still get one run, with an empty code.
    if (selected.empty()) {
        selected.emplace_back();
    }
    Collector collector;
    std::size_t documents = 0;
    if (cl.has("language")) {
        const RunResult result = checkLanguage(root, selected.front(), languages, [](const std::string&) {});
        for (const Problem& problem : result.report.problems()) {
            collector.add(problem, selected.front());
        }
        documents = result.documents;
    } else {
        for (const std::string& language : selected) {
            // Each run counts the documents of its own language, so the largest count is kept
            // instead of a sum: 120 and 118 give 120.
            documents = std::max(documents, checkInChild(root, language, languages, collector));
        }
    }

    const std::vector<Merged> problems = collector.sorted();
    for (const Merged& merged : problems) {
        std::string line = formatProblem(merged.problem);
        // Loaders name files by their full paths; the root is the reader's own.
        for (std::size_t at; (at = line.find(root)) != std::string::npos;) {
            // The root holds at least "/", so each pass shortens the line and the search comes to
            // an end.
            line.erase(at, root.size());
        }
        // Languages are named only when some selected one is free of the problem. With three
        // selected and the problem in two, the line ends in " (languages de, fr)", sorted because
        // the codes come from a set.
        if (merged.languages.size() < selected.size()) {
            const std::vector<std::string> codes(merged.languages.begin(), merged.languages.end());
            line += std::string(codes.size() == 1 ? " (language " : " (languages ") + joined(codes) + ")";
        }
        std::printf("%s\n", line.c_str());
    }
    const std::size_t warnings = static_cast<std::size_t>(std::count_if(
        problems.begin(), problems.end(), [](const Merged& merged) { return merged.problem.warning; }));
    // Warnings are printed with the rest but taken out of this count, which alone decides between
    // exit status 0 and 1.
    const std::size_t errors = problems.size() - warnings;
    const std::string checked =
        std::to_string(documents) + " documents" +
        (selected.front().empty() ? std::string() : ", languages " + joined(selected));
    const std::string warned =
        warnings == 0 ? std::string()
                      : ", " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    if (errors == 0) {
        std::fprintf(stderr, "sw-check: no problems%s (%s)\n", warned.c_str(), checked.c_str());
        return 0;
    }
    std::fprintf(stderr, "sw-check: %zu problem%s%s (%s)\n", errors, errors == 1 ? "" : "s", warned.c_str(),
                 checked.c_str());
    return 1;
}

} // namespace sw::check
