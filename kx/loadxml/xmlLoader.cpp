#include "loadxml/xmlLoader.h"

#include "ObjectFactory.h"
#include "ParamCollection.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "loadxml/Crypto.h"
#include "loadxml/xmlNodeKinds.h"
#include "loadxml/xmlPropertyDispatch.h"
#include "nodes/MenuItem.h"
#include "nodes/Node.h"
#include "nodes/ParallaxNode.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sw::xmlLoader {

namespace {

// Far deeper than any description; keeps a runaway description off the end of the stack.
constexpr int kMaxNesting = 128;

// Elements being applied, and the description files being read, outermost first. A file
// that is read again inside itself (a template of itself, directly or not) never ends.
int nesting = 0;
std::vector<std::string> openFiles;

class NestingScope {
public:
    explicit NestingScope(const pugi::xml_node& element) {
        _ok = ++nesting <= kMaxNesting;
        if (!SW_CONTENT_ERROR(_ok)) {
            log("xmlLoader: descriptions nested deeper than %d levels; skipped [%s]", kMaxNesting,
                element.path('/').c_str());
        }
    }
    ~NestingScope() { --nesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    bool ok() const { return _ok; }

private:
    bool _ok;
};

class FileScope {
public:
    explicit FileScope(const std::string& path) {
        const bool cycle = std::find(openFiles.begin(), openFiles.end(), path) != openFiles.end();
        _ok = !cycle;
        if (!SW_CONTENT_ERROR(!cycle)) {
            log("xmlLoader: [%s] is used as a template inside itself; skipped", path.c_str());
            return;
        }
        openFiles.push_back(path);
    }
    ~FileScope() {
        if (_ok) {
            openFiles.pop_back();
        }
    }
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;
    bool ok() const { return _ok; }

private:
    bool _ok;
};

std::string attribute(const pugi::xml_node& element, const char* name) {
    return element.attribute(name).as_string();
}

// The reserved attributes of a node element, read in one pass. Every attribute of every
// node passes here, so names are told apart by their first letter before any comparison.
struct Reserved {
    std::string_view type;
    std::string_view name;
    std::string_view path;
    std::string_view templatePath;

    explicit Reserved(const pugi::xml_node& element) {
        for (pugi::xml_attribute attr = element.first_attribute(); attr; attr = attr.next_attribute()) {
            const char* key = attr.name();
            switch (key[0]) {
            case 't':
                if (std::strcmp(key, "type") == 0) {
                    type = attr.value();
                } else if (std::strcmp(key, "template") == 0) {
                    templatePath = attr.value();
                }
                break;
            case 'n':
                if (std::strcmp(key, "name") == 0) {
                    name = attr.value();
                }
                break;
            case 'p':
                if (std::strcmp(key, "path") == 0) {
                    path = attr.value();
                }
                break;
            default:
                break;
            }
        }
    }
};

IntrusivePtr<Node> buildByType(std::string_view type) {
    return Singlton<Factory>::shared().build<Node>(type);
}

// An attribute as the loader applies it. The text is kept apart from what every build reads
// (most values are read ahead), so a build walks a short array.
struct Attribute {
    int id;
    bool marked; // holds a macro mark "##"
    detail::PlainValue plain;
};

struct AttributeText {
    std::string name;
    std::string value;
};

struct PreRead;

// The child elements the loader itself reads; an extended node may take any element first.
enum class ElementKind { Node, Children, Items, Unclipped, Actions, Events, Other };

ElementKind elementKind(std::string_view name) {
    static constexpr std::pair<std::string_view, ElementKind> kKinds[] = {
        {"node", ElementKind::Node},       {"children", ElementKind::Children},
        {"items", ElementKind::Items},     {"children_nonscissor", ElementKind::Unclipped},
        {"actions", ElementKind::Actions}, {"events", ElementKind::Events},
    };
    for (const auto& [known, kind] : kKinds) {
        if (known == name) {
            return kind;
        }
    }
    return ElementKind::Other;
}

struct ChildElement {
    pugi::xml_node element;
    std::string name;
    ElementKind kind;
    PreRead* read = nullptr; // once read from a cached document
};

// Whether a node can be seen as a `Kind` depends on its class alone. Most nodes are of a
// few classes that are not, and a failing cross-cast compares type names all the way up
// the hierarchy: the classes that are not are remembered and answered at once.
template <class Kind> Kind* kindOf(Node* node) {
    static std::vector<const std::type_info*> notOfKind;
    const std::type_info* type = &typeid(*node);
    if (std::find(notOfKind.begin(), notOfKind.end(), type) != notOfKind.end()) {
        return nullptr;
    }
    Kind* kind = dynamic_cast<Kind*>(node);
    if (!kind && notOfKind.size() < 32) {
        notOfKind.push_back(type);
    }
    return kind;
}

// An element as the loader reads it, so that an element of a cached document, which never
// changes, is read once: later builds skip every name look-up and scan. Marked values are
// still expanded on every build, as macros may have changed.
struct PreRead {
    Reserved reserved; // views into the document
    std::string name;  // the reserved name, for the look-up of an existing child
    Factory::IObject* builder = nullptr;
    unsigned generation = 0;           // of the property table the ids were looked up in
    std::vector<Attribute> attributes; // in document order, "template" left out
    std::vector<AttributeText> texts;  // of the attributes, in the same order
    std::vector<ChildElement> elements;

    explicit PreRead(const pugi::xml_node& element) : reserved(element), name(reserved.name) {
        if (!reserved.type.empty()) {
            builder = Singlton<Factory>::shared().find(reserved.type);
        }
        generation = detail::propertyGeneration();
        for (const pugi::xml_attribute& attr : element.attributes()) {
            std::string key = attr.name();
            if (key == "template") {
                continue;
            }
            std::string value = attr.value();
            const int id = detail::propertyId(key);
            const bool marked = value.find("##") != std::string::npos;
            const detail::PlainValue plain = detail::plainValue(id, value, marked);
            attributes.push_back({id, marked, plain});
            texts.push_back({std::move(key), std::move(value)});
        }
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() == pugi::node_element) {
                elements.push_back({child, child.name(), elementKind(child.name())});
            }
        }
    }

    // A name booked after the read may be a property now.
    void refresh() {
        const unsigned current = detail::propertyGeneration();
        if (generation == current) {
            return;
        }
        generation = current;
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            Attribute& attr = attributes[i];
            attr.id = detail::propertyId(texts[i].name);
            attr.plain = detail::plainValue(attr.id, texts[i].value, attr.marked);
        }
    }

    IntrusivePtr<Node> build(const pugi::xml_node& element) {
        if (!builder) {
            return buildByType(reserved.type);
        }
        IntrusivePtr<Ref> object = builder->build();
        if (!object) {
            return nullptr;
        }
        // A builder makes objects of one class: once that class is known to be a node, the
        // objects it makes are converted without a search of the class hierarchy.
        const Ref& built = *object;
        const std::type_info& builtClass = typeid(built);
        if (&builtClass == nodeClass) {
            return IntrusivePtr<Node>(static_cast<Node*>(object.ptr()));
        }
        auto* node = dynamic_cast<Node*>(object.ptr());
        if (node) {
            nodeClass = &builtClass;
        } else {
            log("xmlLoader: type [%s] is not a node type. xml node path: [%s]",
                std::string(reserved.type).c_str(), element.path('/').c_str());
        }
        return IntrusivePtr<Node>(node);
    }

private:
    const std::type_info* nodeClass = nullptr;
};

// Documents are kept for the process, so the elements of a cached one never move or change.
struct DocumentCache {
    std::map<std::string, std::shared_ptr<pugi::xml_document>> byPath;
    std::unordered_set<const void*> roots;
    std::unordered_map<const void*, PreRead> elements;
};

DocumentCache& documents() {
    static DocumentCache cache;
    return cache;
}

// The reading of an element: kept for an element of a cached document, made into `scratch`
// for any other (a pointer, as most calls need none and a reading is large).
PreRead& preRead(const pugi::xml_node& element, std::unique_ptr<PreRead>& scratch) {
    DocumentCache& cache = documents();
    auto it = cache.elements.find(element.internal_object());
    if (it == cache.elements.end()) {
        if (!cache.roots.contains(element.root().internal_object())) {
            scratch = std::make_unique<PreRead>(element);
            return *scratch;
        }
        it = cache.elements.emplace(element.internal_object(), PreRead(element)).first;
    }
    it->second.refresh();
    return it->second;
}

// The same for a child element, which keeps its reading and so saves the table look-up.
PreRead& preRead(ChildElement& child, std::unique_ptr<PreRead>& scratch) {
    if (child.read) {
        child.read->refresh();
        return *child.read;
    }
    PreRead& read = preRead(child.element, scratch);
    if (!scratch) {
        child.read = &read;
    }
    return read;
}

pugi::xml_node description(const std::string& path) {
    return getDoc(path)->document_element();
}

bool isSelfOrAncestor(const Node* node, const Node* of) {
    for (const Node* n = of; n; n = n->getParent()) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

// load(node, element, ...) with the template path already read: empty applies none.
void apply(Node* node, const pugi::xml_node& element, PreRead& read, std::string_view templatePath);

struct Child {
    IntrusivePtr<Node> node;
    bool found = false; // an existing node, found by path or name
};

// A child element's node: built from its template, found by path or by name, or built by
// type, and then configured by the element.
Child getOrBuild(Node* parent, ChildElement& entry) {
    const pugi::xml_node& element = entry.element;
    std::unique_ptr<PreRead> scratch;
    PreRead& read = preRead(entry, scratch);
    const Reserved& reserved = read.reserved;
    Child child;
    bool templateApplied = false;
    if (!reserved.templatePath.empty()) {
        child.node = load_node(macros::parse(std::string(reserved.templatePath)));
        templateApplied = child.node != nullptr;
    }
    if (!child.node && !reserved.path.empty()) {
        child.node = getNodeByPath(parent, std::string(reserved.path));
        child.found = child.node != nullptr;
    }
    if (!child.node && !reserved.name.empty()) {
        child.node = parent->getChildByName(read.name);
        child.found = child.node != nullptr;
    }
    if (!child.node) {
        if (reserved.type.empty()) {
            log("xmlLoader (getorbuild_node): empty type. xml node path: [%s]", element.path('/').c_str());
        }
        child.node = read.build(element);
    }
    if (child.node) {
        apply(child.node, element, read, templateApplied ? std::string_view() : reserved.templatePath);
    }
    return child;
}

// A node found by path may be the new parent itself or one of its ancestors.
bool canMoveUnder(const Node* node, const Node* parent) {
    const bool movable = !isSelfOrAncestor(node, parent);
    if (!SW_CONTENT_ERROR(movable)) {
        log("xmlLoader: node [%s] cannot be moved under its own descendant [%s]", node->getName().c_str(),
            parent->getName().c_str());
    }
    return movable;
}

void loadChildren(Node* parent, ChildElement& list) {
    auto* parallax = kindOf<ParallaxNode>(parent);
    std::unique_ptr<PreRead> scratch;
    for (ChildElement& entry : preRead(list, scratch).elements) {
        if (!parallax && entry.kind != ElementKind::Node) {
            continue;
        }
        const pugi::xml_node& element = entry.element;
        const Child child = getOrBuild(parent, entry);
        Node* node = child.node;
        if (!node) {
            continue;
        }
        if (parallax) {
            if (node->getParent() == parallax || canMoveUnder(node, parallax)) {
                node->removeFromParent(false);
                parallax->addChild(node, node->getLocalZOrder(),
                                   strToPoint(macros::parse(attribute(element, "ratio"))),
                                   strToPoint(macros::parse(attribute(element, "offset"))));
            }
        } else if (!child.found && !node->getParent()) {
            parent->addChild(node);
        }
    }
}

void loadUnclippedChildren(Node* menuNode, ScrollMenuProperties& menu, ChildElement& list) {
    std::unique_ptr<PreRead> scratch;
    for (ChildElement& entry : preRead(list, scratch).elements) {
        if (entry.kind != ElementKind::Node) {
            continue;
        }
        const Child child = getOrBuild(menuNode, entry);
        Node* node = child.node;
        if (!node || node->getParent() == menuNode || !canMoveUnder(node, menuNode)) {
            continue;
        }
        node->removeFromParent(false);
        menu.addChildNotScissor(node, node->getLocalZOrder());
    }
}

void loadItems(ScrollMenuProperties& menu, const pugi::xml_node& list) {
    for (const pugi::xml_node& element : list.children()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        auto expanded = [&element](const char* name) { return macros::parse(attribute(element, name)); };
        // Unnamed items are always new: an empty name would find the first unnamed item.
        const std::string name = attribute(element, "name");
        IntrusivePtr<Node> item = name.empty() ? nullptr : menu.getItemByName(name);
        if (!item) {
            item = menu.pushItem(expanded("imageN"), expanded("imageS"), expanded("imageD"), expanded("font"),
                                 expanded("text"));
        }
        if (item) {
            load(item, element, false);
        }
    }
    menu.align(menu.getAlignedColums());
}

void loadElement(Node* node, ExtendedNode* extended, ChildElement& entry) {
    const pugi::xml_node& element = entry.element;
    switch (entry.kind) {
    case ElementKind::Children:
        loadChildren(node, entry);
        return;
    // The pointers are named after the kinds, which the diagnostics quote.
    case ElementKind::Items:
    case ElementKind::Unclipped: {
        auto* scrollmenu = dynamic_cast<ScrollMenuProperties*>(node);
        if (!SW_CONTENT_ERROR(scrollmenu)) {
            log("xmlLoader: [%s] only belongs to a scroll menu", element.path('/').c_str());
        } else if (entry.kind == ElementKind::Items) {
            loadItems(*scrollmenu, element);
        } else {
            loadUnclippedChildren(node, *scrollmenu, entry);
        }
        return;
    }
    case ElementKind::Actions:
    case ElementKind::Events: {
        ExtendedNode* nodeext = extended;
        if (!SW_CONTENT_ERROR(nodeext)) {
            log("xmlLoader: [%s] only belongs to an extended node", element.path('/').c_str());
        } else if (entry.kind == ElementKind::Actions) {
            nodeext->loadActions(element);
        } else {
            nodeext->loadEvents(element);
        }
        return;
    }
    case ElementKind::Node:
    case ElementKind::Other:
        break;
    }
    log("xml node will not reading. path=[%s]", element.path('/').c_str());
}

void apply(Node* node, const pugi::xml_node& element, PreRead& read, std::string_view templatePath) {
    SW_ASSERT(node);
    const NestingScope nested(element);
    if (!nested.ok()) {
        return;
    }
    if (!templatePath.empty()) {
        load(node, std::string(templatePath));
    }
    auto* extended = kindOf<ExtendedNode>(node);
    for (std::size_t i = 0; i < read.attributes.size(); ++i) {
        const Attribute& attr = read.attributes[i];
        const AttributeText& text = read.texts[i];
        detail::setProperty(node, extended, attr.id, text.name, text.value, attr.marked, attr.plain);
    }
    for (ChildElement& child : read.elements) {
        if (extended && extended->loadXmlEntity(child.name, child.element)) {
            continue;
        }
        loadElement(node, extended, child);
    }
}

} // namespace

std::shared_ptr<pugi::xml_document> getDoc(const std::string& path) {
    auto& cache = documents().byPath;
    auto it = cache.find(path);
    if (it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<pugi::xml_document> document = loadDoc("", path);
    if (!document->document_element()) {
        log("xmlLoader: no description in [%s] (missing, empty or damaged); using an empty document",
            path.c_str());
    }
    cache.emplace(path, document);
    documents().roots.insert(document->internal_object());
    return document;
}

void dropDocuments() {
    DocumentCache& cache = documents();
    // The readings are keyed by element address, which a new document may reuse.
    cache.elements.clear();
    cache.roots.clear();
    cache.byPath.clear();
}

IntrusivePtr<Node> load_node(const std::string& path) {
    const FileScope file(path);
    if (!file.ok()) {
        return nullptr;
    }
    const pugi::xml_node root = description(path);
    return root ? load_node(root) : nullptr;
}

IntrusivePtr<Node> load_node(const pugi::xml_node& element) {
    std::unique_ptr<PreRead> scratch;
    PreRead& read = preRead(element, scratch);
    const Reserved& reserved = read.reserved;
    if (!reserved.templatePath.empty()) {
        IntrusivePtr<Node> node = load_node(std::string(reserved.templatePath));
        if (node) {
            apply(node, element, read, {});
        }
        return node;
    }
    if (reserved.type.empty()) {
        log("xmlLoader (load_node): empty type. xml node path: [%s]", element.path('/').c_str());
    }
    IntrusivePtr<Node> node = read.build(element);
    if (!node) {
        return nullptr;
    }
    // Callbacks named inside the description resolve against the node first.
    std::optional<DirectoryScope> directory;
    if (auto* extended = kindOf<ExtendedNode>(node.ptr())) {
        directory.emplace(extended);
    }
    apply(node, element, read, {});
    return node;
}

void load(Node* node, const std::string& path) {
    const FileScope file(path);
    if (!file.ok()) {
        return;
    }
    if (const pugi::xml_node root = description(path)) {
        load(node, root, false);
    }
}

void load(Node* node, const pugi::xml_node& element, bool ignoreTemplate) {
    std::unique_ptr<PreRead> scratch;
    apply(node, element, preRead(element, scratch),
          ignoreTemplate ? std::string_view() : element.attribute("template").value());
}

void load(ParamCollection* collection, const std::string& path) {
    SW_ASSERT(collection);
    for (const pugi::xml_node& element : description(path).children()) {
        if (element.type() == pugi::node_element) {
            (*collection)[attribute(element, "name")] = attribute(element, "value");
        }
    }
}

std::string object_type(const std::string& path) {
    std::vector<std::string> visited;
    std::string current = path;
    while (!current.empty()) {
        const bool cycle = std::find(visited.begin(), visited.end(), current) != visited.end();
        if (!SW_CONTENT_ERROR(!cycle)) {
            log("xmlLoader: the template chain of [%s] comes back to [%s]", path.c_str(), current.c_str());
            break;
        }
        visited.push_back(current);
        const pugi::xml_node root = description(current);
        const std::string type = attribute(root, "type");
        if (!type.empty()) {
            return type;
        }
        current = attribute(root, "template");
    }
    return {};
}

ActionPointer load_action(const pugi::xml_node& element) {
    return load_action(attribute(element, "value"));
}

ActionPointer load_action_from_file(const std::string& path) {
    return load_action(description(path));
}

} // namespace sw::xmlLoader
