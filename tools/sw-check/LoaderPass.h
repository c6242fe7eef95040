#pragma once

#include "IntrusivePtr.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sw {
class Node;
}

namespace sw::check {

struct DocumentRole;
class Report;
class Session;

struct Document {
    std::string path; // as the code names it: "ini/..."
    std::string file; // what the game reads, relative to the root
    const DocumentRole* role = nullptr;
    // Descriptions it names as templates.
    std::set<std::string> templates;
};

// Loads every description, action file and key/value document with the framework's own
// loaders, as the code that reads it would (into a stand-in of the class that loads it),
// and reports every line they log. Documents are loaded after the templates they use, and
// a line already reported for a template, or about a name the static pass reported, is
// not reported again.
class LoaderPass {
public:
    LoaderPass(const Session& session, Report& report) : _session(session), _report(report) {}

    // `progress` hears each document before it is loaded.
    void run(const std::vector<Document>& documents,
             const std::function<void(const std::string& file)>& progress);

private:
    // What the code would find missing in what it loaded.
    struct Finding {
        std::string where;
        std::string message;
        std::string subject;
        bool operator==(const Finding&) const = default;
    };

    void load(const Document& document, const std::vector<std::string>& related);
    std::vector<Finding> loadDescription(const Document& document);
    static IntrusivePtr<Node> standIn(const DocumentRole& role);
    // The files of the document and of every description it reaches through templates.
    std::vector<std::string> related(const Document& document) const;

    const Session& _session;
    Report& _report;
    std::map<std::string, const Document*> _byPath;
    // What each document's load logged and found, to tell a template's own from its users'.
    std::map<std::string, std::vector<std::string>> _messages;
    std::map<std::string, std::vector<Finding>> _findings;
};

// Defines the macros the code defines around loading a document of the role, and erases
// them again.
class RoleMacros {
public:
    explicit RoleMacros(const DocumentRole* role);
    ~RoleMacros();
    RoleMacros(const RoleMacros&) = delete;
    RoleMacros& operator=(const RoleMacros&) = delete;

private:
    const DocumentRole* _role;
};

} // namespace sw::check
