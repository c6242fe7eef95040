/*
 * Keeps the list of problems free of repeats and turns each one into text. The string forms of add
 * and warn all build a Problem and pass it to add(Problem), the one place that appends, so every
 * entry goes through the same test for repeats. The two mentions queries read that list to tell
 * whether something is already covered. writeProblem and readProblem are a pair: the first emits
 * four tab-separated fields, the second splits them again, and subjects are not carried across.
 */
#include "sw-check/Report.h"

#include <algorithm>
#include <ostream>

namespace sw::check {

namespace {

constexpr const char* kWarning = "warning";

// A tab left in a message would add a fifth field, and readProblem would reject the line.
std::string flatten(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

// Subjects and the warning flag are not compared, so the first of two equal problems keeps its
// own.
void Report::add(Problem problem) {
    const bool repeated = std::any_of(_problems.begin(), _problems.end(), [&](const Problem& p) {
        return p.file == problem.file && p.where == problem.where && p.message == problem.message;
    });
    if (!repeated) {
        _problems.push_back(std::move(problem));
    }
}

void Report::add(const std::string& file, const std::string& where, const std::string& message,
                 const std::string& subject) {
    // An empty subject gives an empty list, not a list holding "".
    add(file, where, message,
        subject.empty() ? std::vector<std::string>() : std::vector<std::string>{subject});
}

void Report::add(const std::string& file, const std::string& where, const std::string& message,
                 std::vector<std::string> subjects) {
    add(Problem{file, where, message, std::move(subjects)});
}

void Report::warn(const std::string& file, const std::string& where, const std::string& message) {
    add(Problem{file, where, message, {}, true});
}

// The two tests run in opposite directions: the message must contain all of the text, while the
// text must contain a subject, as "cannot open a.png" contains "a.png". Empty subjects are skipped
// because every text contains "".
bool Report::mentionsSubject(const std::string& text, const std::vector<std::string>& files) const {
    return std::any_of(_problems.begin(), _problems.end(), [&](const Problem& p) {
        const bool inFiles = files.empty() || std::find(files.begin(), files.end(), p.file) != files.end();
        if (!inFiles) {
            return false;
        }
        return p.message.find(text) != std::string::npos ||
               std::any_of(p.subjects.begin(), p.subjects.end(), [&](const std::string& subject) {
                   return !subject.empty() && text.find(subject) != std::string::npos;
               });
    });
}

// Unlike in mentionsSubject, an empty list matches nothing here.
bool Report::mentionsFiles(const std::vector<std::string>& files) const {
    return std::any_of(_problems.begin(), _problems.end(), [&](const Problem& p) {
        return std::find(files.begin(), files.end(), p.file) != files.end();
    });
}

std::string formatProblem(const Problem& problem) {
    std::string line = problem.file + ": ";
    if (!problem.where.empty()) {
        line += problem.where + ": ";
    }
    return line + (problem.warning ? "warning: " : "") + problem.message;
}

void writeProblem(std::ostream& out, const Problem& problem) {
    out << flatten(problem.file) << '\t' << flatten(problem.where) << '\t' << flatten(problem.message) << '\t'
        << (problem.warning ? kWarning : "") << '\n';
}

// Takes the line without its line break, which would otherwise stick to the last field and hide
// "warning". On false, problem is left untouched.
bool readProblem(const std::string& line, Problem& problem) {
    // Starting with one field keeps empty ones: "a", tab, tab, "m", tab gives "a", "", "m" and "",
    // which is four.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (fields.size() != 4) {
        return false;
    }
    problem = Problem{fields[0], fields[1], fields[2], {}, fields[3] == kWarning};
    return true;
}

} // namespace sw::check
