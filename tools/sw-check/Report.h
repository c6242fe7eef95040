#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace sw::check {

// One reference that does not resolve or one error a loader logged. `file` is the file as
// it lies under the resource root, `where` an element path inside it ("" for the file as a
// whole), `subjects` the names the problem is about (an image, a font, a type...), so that a
// loader's own line about one of them can be recognised as the same problem. A warning is
// content the game reads without fault but that is most likely not meant; it is printed,
// marked, and does not make the check fail.
struct Problem {
    std::string file;
    std::string where;
    std::string message;
    std::vector<std::string> subjects;
    bool warning = false;
};

// The problems of one run, in the order found, without repeats.
class Report {
public:
    void add(Problem problem);
    void add(const std::string& file, const std::string& where, const std::string& message,
             const std::string& subject = {});
    void add(const std::string& file, const std::string& where, const std::string& message,
             std::vector<std::string> subjects);
    void warn(const std::string& file, const std::string& where, const std::string& message);

    const std::vector<Problem>& problems() const { return _problems; }
    bool empty() const { return _problems.empty(); }
    std::size_t size() const { return _problems.size(); }

    // Whether `text` names a subject of a problem of one of the files (of any file when
    // `files` is empty), or is quoted in its message: a loader's line about something
    // already reported.
    bool mentionsSubject(const std::string& text, const std::vector<std::string>& files = {}) const;
    // Whether any problem of one of the files is reported.
    bool mentionsFiles(const std::vector<std::string>& files) const;

private:
    std::vector<Problem> _problems;
};

// "file: where: message", or "file: message" when `where` is empty; a warning's message
// starts with "warning: ".
std::string formatProblem(const Problem& problem);

// Problems travel from a checking process to the one that prints them as lines of
// tab-separated fields (file, where, message, "warning" or ""); tabs and line breaks inside
// a field become spaces.
void writeProblem(std::ostream& out, const Problem& problem);
bool readProblem(const std::string& line, Problem& problem);

} // namespace sw::check
