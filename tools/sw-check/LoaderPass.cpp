/*
 * Loads each document through the game's own xml loader and reports what the loader logs and which
 * nodes or labels the code would miss. The run orders documents so that templates load before
 * their users, then loads them one by one under their role's macros and a log tap. Log lines and
 * findings are stored per file, because a later document compares its own against those of its
 * templates and reports just what is new. The report is also read back, so that a fault already
 * told there is not told again in the loader's words.
 */
#include "sw-check/LoaderPass.h"

#include "NodeUtils.h"
#include "ObjectFactory.h"
#include "ParamCollection.h"
#include "base/AutoreleasePool.h"
#include "loadxml/ElementPath.h"
#include "loadxml/xmlLoader.h"
#include "nodes/Label.h"
#include "sw-check/Inventory.h"
#include "sw-check/LogTap.h"
#include "sw-check/Report.h"
#include "sw-check/Resolver.h"
#include "sw-check/Session.h"
#include "sw-check/StandIns.h"

#include <pugixml.hpp>

#include <algorithm>

namespace sw::check {

namespace {

// Every attribute is offered to the property table, which logs the names it has no number
// for; the static pass tells the names a class reads from the ones nothing reads.
bool isPropertyNameLine(const std::string& message) {
    // The rfind from position 0 tests just the start of the line. Both texts are compared letter
    // for letter, so their spelling has to follow the logged line.
    return message.rfind("property with name[", 0) == 0 && message.find("not dispathed") != std::string::npos;
}

// The factory's line for the empty type name follows the loader's own line about the
// element without a type.
bool isEmptyTypeLine(const std::string& message) {
    return message.rfind("Factory say: type [] ", 0) == 0;
}

// The wave loader tells the length of every wave it reads, a unit's own wave too; no fault.
bool isWaveDurationLine(const std::string& message) {
    return message.rfind("wave duration [", 0) == 0;
}

// "/panel/children/node[name=frame]/@template" -> "/panel/children/node", as the loader
// writes element paths.
std::string plainPath(const std::string& where) {
    // Without "/@" the find gives npos and the whole path is kept. Text inside brackets is dropped
    // by depth, so nested brackets go as one piece.
    std::string out;
    int depth = 0;
    for (char c : where.substr(0, where.find("/@"))) {
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

// A failed content check the loader logged without a line of its own to explain it. When
// something else was reported for the document, that is the explanation.
bool isBareCheck(const std::string& message) {
    return message.rfind(kFailedCheck, 0) == 0;
}

// The element path a loader line names ("... path=[/layer/children/node]"), if any.
std::string pathIn(const std::string& message) {
    // For "[/a]" begin is 0 and end is 3, so two characters from position 1 are taken: "/a". A
    // line without "[/" or without a closing bracket gives an empty string.
    const std::size_t begin = message.find("[/");
    const std::size_t end = begin == std::string::npos ? begin : message.find(']', begin);
    return end == std::string::npos ? std::string() : message.substr(begin + 1, end - begin - 1);
}

} // namespace

// The macros last as long as this object, so it has to live across the load that uses them. A null
// role sets nothing.
RoleMacros::RoleMacros(const DocumentRole* role) : _role(role) {
    if (_role) {
        for (const auto& [name, value] : _role->macros) {
            xmlLoader::macros::set(name, value);
        }
    }
}

RoleMacros::~RoleMacros() {
    if (_role) {
        for (const auto& [name, value] : _role->macros) {
            xmlLoader::macros::erase(name);
        }
    }
}

void LoaderPass::run(const std::vector<Document>& documents,
                     const std::function<void(const std::string& file)>& progress) {
    for (const Document& document : documents) {
        // The map keeps pointers into the caller's vector, which must stay unchanged while they
        // are in use.
        _byPath[document.path] = &document;
    }
    std::vector<const Document*> order;
    std::set<std::string> visited;
    // Templates first, so their lines are theirs and not their users'.
    auto visit = [&](auto&& self, const Document& document) -> void {
        // The path is marked before its templates are visited, so templates that use each other in
        // a ring still end the recursion.
        if (!visited.insert(document.path).second) {
            return;
        }
        for (const std::string& used : document.templates) {
            if (auto found = _byPath.find(used); found != _byPath.end()) {
                self(self, *found->second);
            }
        }
        // A document is added after its templates: if A uses B and B uses C, the order is C, B, A.
        order.push_back(&document);
    };
    for (const Document& document : documents) {
        visit(visit, document);
    }
    for (const Document* document : order) {
        progress(document->file);
        load(*document, related(*document));
    }
}

// Gives the document's own file first, then those of its direct and indirect templates, each path
// once. The loading step relies on that first place. Templates that are not among the documents
// are skipped.
std::vector<std::string> LoaderPass::related(const Document& document) const {
    std::vector<std::string> files;
    std::vector<const Document*> pending{&document};
    std::set<std::string> seen;
    while (!pending.empty()) {
        const Document* current = pending.back();
        pending.pop_back();
        if (!seen.insert(current->path).second) {
            continue;
        }
        files.push_back(current->file);
        for (const std::string& used : current->templates) {
            if (auto found = _byPath.find(used); found != _byPath.end()) {
                pending.push_back(found->second);
            }
        }
    }
    return files;
}

void LoaderPass::load(const Document& document, const std::vector<std::string>& related) {
    const DocumentKind kind = document.role ? document.role->kind : DocumentKind::Description;
    if (kind == DocumentKind::Data) {
        return;
    }
    std::vector<std::string> messages;
    std::vector<Finding> findings;
    {
        // The macros are set before the tap opens, and the messages are copied out before the
        // block ends and takes the tap with it.
        const RoleMacros macros(document.role);
        const LogTap tap;
        if (kind == DocumentKind::Action) {
            xmlLoader::load_action_from_file(document.path);
        } else if (kind == DocumentKind::KeyValue) {
            ParamCollection pairs;
            xmlLoader::load(&pairs, document.path);
        } else {
            findings = loadDescription(document);
        }
        messages = tap.messages();
    }
    AutoreleasePool::instance().drain();
    // Stored unfiltered, even when nothing gets reported, so that documents using this one as a
    // template can recognise the same lines.
    _messages[document.file] = messages;
    _findings[document.file] = findings;
    auto inTemplate = [&](const auto& table, const auto& item) {
        // Starts after the first entry, which is the document itself. Its own lines were stored
        // just above, so including it would make every line look already told.
        return std::any_of(related.begin() + 1, related.end(), [&](const std::string& file) {
            const auto earlier = table.find(file);
            return earlier != table.end() &&
                   std::find(earlier->second.begin(), earlier->second.end(), item) != earlier->second.end();
        });
    };
    for (const Finding& finding : findings) {
        if (!inTemplate(_findings, finding)) {
            _report.add(document.file, finding.where, finding.message, finding.subject);
        }
    }
    // Decides whether bare checks can be dropped: some other kind of line in this load, or a
    // report on the document or its templates, counts as the explanation.
    const bool explained = std::any_of(messages.begin(), messages.end(),
                                       [](const std::string& message) {
                                           return !isBareCheck(message) && !isPropertyNameLine(message) &&
                                                  !isWaveDurationLine(message);
                                       }) ||
                           _report.mentionsFiles(related);
    // Elements the static pass reported already: what the loader logs about them follows.
    std::set<std::string> reportedElements;
    for (const Problem& problem : _report.problems()) {
        // Problems without a place must stay out of the set. A loader line that names no path
        // yields an empty string, and an empty entry here would silence all such lines.
        if (problem.file == document.file && !problem.where.empty()) {
            reportedElements.insert(plainPath(problem.where));
        }
    }
    for (const std::string& message : messages) {
        if (isPropertyNameLine(message) || isEmptyTypeLine(message) || isWaveDurationLine(message) ||
            (explained && isBareCheck(message)) || _report.mentionsSubject(message, related) ||
            reportedElements.count(pathIn(message))) {
            continue;
        }
        if (!inTemplate(_messages, message)) {
            _report.add(document.file, pathIn(message), "loader: " + message);
        }
    }
}

// Stands in for the class that loads a role's documents, with the nodes that class makes
// before it loads.
IntrusivePtr<Node> LoaderPass::standIn(const DocumentRole& role) {
    IntrusivePtr<Node> node;
    if (role.loadsInto == "layerext") {
        auto layer = StandInLayer::create();
        layer->takeElements(role.ownElements);
        node = layer;
    } else {
        auto plain = StandInNode::create();
        plain->takeElements(role.ownElements);
        node = plain;
    }
    // For "a/b" the parent is looked up at "a" and the new node is named "b"; a path without a
    // slash goes directly under the root. A parent made here has to come earlier in the list than
    // its children. An entry whose parent or type gives no node is skipped.
    for (const auto& [path, type] : role.codeNodes) {
        const std::size_t slash = path.rfind('/');
        Node* parent = slash == std::string::npos ? node.ptr() : getNodeByPath(node, path.substr(0, slash));
        IntrusivePtr<Node> made = Singlton<Factory>::shared().build<Node>(type);
        if (parent && made) {
            made->setName(slash == std::string::npos ? path : path.substr(slash + 1));
            parent->addChild(made);
        }
    }
    return node;
}

// Returns just what the checks after loading find; the loader's own complaints reach the caller
// through its log tap.
std::vector<LoaderPass::Finding> LoaderPass::loadDescription(const Document& document) {
    std::vector<Finding> findings;
    const pugi::xml_node root = xmlLoader::getDoc(document.path)->document_element();
    if (!root) {
        return findings;
    }
    const DocumentRole* role = document.role;
    if (!role || role->loadsInto.empty()) {
        if (root.attribute("type") || root.attribute("template")) {
            // The built node is not kept, since loading it is enough to make the loader log its
            // complaints.
            xmlLoader::load_node(document.path);
        } else {
            // A part of a description without a type of its own is applied to nodes others build.
            StandInNode::create()->load(document.path);
        }
        return findings;
    }
    IntrusivePtr<Node> node;
    if (role->build) {
        node = role->build(document.path);
    } else {
        node = standIn(*role);
        dynamic_cast<NodeExt*>(node.ptr())->load(document.path);
    }
    // A role's own build function may return nothing or another kind of node, and then the checks
    // below do not apply.
    auto* extended = dynamic_cast<NodeExt*>(node.ptr());
    if (!extended) {
        return findings;
    }
    for (const std::string& path : role->requiredNodes) {
        if (!getNodeByPath(node, path)) {
            // A missing node has no element to point at, so the place stays empty and the path
            // serves as the subject.
            findings.push_back({"", "node " + quoted(path) + ", which the code looks up, is missing", path});
        }
    }
    for (const std::string& path : role->optionalLabels) {
        Node* label = getNodeByPath(node.ptr(), path);
        // An absent label is accepted; a node of another type under that path is reported.
        if (label && !dynamic_cast<Label*>(label)) {
            findings.push_back(
                {"", "node " + quoted(path) + ", which the code writes its text into, is no label", path});
        }
    }
    for (const ParamRule& rule : role->params) {
        if (rule.kind != ParamKind::ChildNode) {
            continue;
        }
        for (const auto& [name, value] : extended->getParamCollection()) {
            if (rule.matches(name) && !node->getChildByName(value)) {
                // The parameter may have come from elsewhere, such as a template, and then this
                // document has no entry for it. pugixml returns an empty node in that case, and
                // the finding goes out without a place.
                const pugi::xml_node entry = root.child("paramcollection").child(name.c_str());
                findings.push_back(
                    {entry ? elementPath(entry) : std::string(),
                     "parameter " + quoted(name) + " names child " + quoted(value) + ", which is not there",
                     value});
            }
        }
    }
    return findings;
}

} // namespace sw::check
