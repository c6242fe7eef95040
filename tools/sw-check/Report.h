#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace sw::check {

// One reference that does not resolve or one error a loader logged. `file` is the file as
// it lies under the resource root, `where` an element path inside it ("" for the file as a
// whole), `subject` the name the problem is about (an image, a font, a type...), so that a
// loader's own line about the same name can be recognised as the same problem.
struct Problem {
    std::string file;
    std::string where;
    std::string message;
    std::string subject;
};

// The problems of one run, in the order found, without repeats.
class Report {
public:
    void add(Problem problem);
    void add(const std::string& file, const std::string& where, const std::string& message,
             const std::string& subject = {});

    const std::vector<Problem>& problems() const { return _problems; }
    bool empty() const { return _problems.empty(); }
    std::size_t size() const { return _problems.size(); }

    // Whether `text` names the subject of a problem of one of the files (of any file when
    // `files` is empty): a loader's line about a name already reported.
    bool mentionsSubject(const std::string& text, const std::vector<std::string>& files = {}) const;

private:
    std::vector<Problem> _problems;
};

// "file: where: message", or "file: message" when `where` is empty.
std::string formatProblem(const Problem& problem);

// Problems travel from a checking process to the one that prints them as lines of
// tab-separated fields; tabs and line breaks inside a field become spaces.
void writeProblem(std::ostream& out, const Problem& problem);
bool readProblem(const std::string& line, Problem& problem);

} // namespace sw::check
