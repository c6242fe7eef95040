/*
 * Lets node classes be driven by XML descriptions. The load functions fill maps of actions, event
 * lists, property links and parameters by name; runEvent(), getAction() and setProperty() look
 * them up later, and descriptions of callbacks become functions that lead back to them. LayerExt
 * builds its life cycle on this: the first onEnter() runs the "appearance" list, while "close" and
 * the back key both end in disappearance(). The stack of links being applied is shared by all
 * objects, since a chain of links can pass through several nodes.
 */
#include "NodeExt.h"

#include "SmartScene.h"
#include "actions/InstantActions.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "core/Director.h"
#include "loadxml/xmlLoader.h"
#include "loadxml/xmlProperties.h"

#include <pugixml.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace sw {

namespace {

constexpr char kRunEvent[] = "runevent:";
// Unlike the other two prefixes it has no colon, so a bare "openurl" is still recognized and
// reported instead of passing as an unknown text.
constexpr char kOpenUrl[] = "openurl";
constexpr char kPushLayer[] = "pushlayer:";

// The links being applied, outermost first: a link may reach back to itself through the
// node it targets ("." or a chain of links), which would never end.
std::vector<std::pair<const NodeExt*, std::string>> linksApplying;

// The text after `prefix`, when `text` starts with it.
bool cutPrefix(const std::string& text, const std::string& prefix, std::string& rest) {
    // "runevent:open" with the prefix "runevent:" leaves "open". Without a match, rest stays
    // untouched.
    if (!text.starts_with(prefix)) {
        return false;
    }
    rest = text.substr(prefix.size());
    return true;
}

} // namespace

// An empty callback means that the text was not understood or was incomplete; only a faulty
// "openurl" is logged.
NodeExt::Callback NodeExt::get_callback_by_description(const std::string& text) {
    std::string rest;
    if (cutPrefix(text, kRunEvent, rest)) {
        // The callback's item is a node below this one, so it does not outlive it.
        return [this, rest](Ref*) { runEvent(rest); };
    }
    if (cutPrefix(text, kOpenUrl, rest)) {
        // Here rest still begins with the colon, so ":" alone has size 1 and is refused. The size
        // test also guards rest[0], and substr(1) below drops the colon.
        const bool address = rest.size() > 1 && rest[0] == ':';
        if (!SW_CONTENT_ERROR(address)) {
            log("NodeExt: callback [%s] names no address; expected \"openurl:\" and an address",
                text.c_str());
            return {};
        }
        return [url = rest.substr(1)](Ref*) { openUrl(url); };
    }
    return {};
}

void NodeExt::load(const std::string& directory, const std::string& file) {
    // An empty directory adds no slash, which would turn a relative file name into one that starts
    // at the root.
    if (directory.empty() || directory.back() == '/') {
        load(directory + file);
    } else {
        load(directory + "/" + file);
    }
}

void NodeExt::load(const std::string& path) {
    load(xmlLoader::getDoc(path)->document_element());
}

void NodeExt::load(const pugi::xml_node& element) {
    Node* node = as_node_pointer();
    if (!SW_CONTENT_ERROR(node)) {
        log("NodeExt: only a node can load a description [%s]", element.path('/').c_str());
        return;
    }
    // pugixml gives an empty handle for a document without a root element; that is passed over
    // without a message.
    if (!element) {
        return;
    }
    // A named object, because it has to last until the load below returns; a temporary would end
    // on this line.
    const xmlLoader::DirectoryScope directory(this);
    xmlLoader::load(node, element, false);
}

bool NodeExt::setProperty(const std::string& name, const std::string& value) {
    auto it = _properties.find(name);
    if (it == _properties.end()) {
        return false;
    }
    // Object and name together identify a link, so one node may have several different links in
    // progress. If "color" on A leads to B and from there back to "color" on A, the second arrival
    // finds its own pair on the stack and stops.
    const std::pair<const NodeExt*, std::string> link(this, name);
    const bool cycle = std::find(linksApplying.begin(), linksApplying.end(), link) != linksApplying.end();
    if (!SW_CONTENT_ERROR(!cycle)) {
        log("NodeExt: property link [%s] leads back to itself; not applied again", name.c_str());
        return false;
    }
    if (Node* found = getChildByPath(it->second.target)) {
        // The push must come before the nested call, which may enter this function again. Nested
        // calls remove what they push, so pop_back() takes off this very link. When the target
        // path finds no node, the value is dropped silently.
        linksApplying.push_back(link);
        xmlLoader::setProperty(found, it->second.property, value);
        linksApplying.pop_back();
    }
    return false;
}

bool NodeExt::loadXmlEntity(const std::string& name, const pugi::xml_node& element) {
    if (name == "paramcollection") {
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            // The attribute wins over the element's text, and its presence decides: an attribute
            // that is there but empty gives an empty parameter.
            const pugi::xml_attribute value = child.attribute("value");
            _params[child.name()] = value ? value.as_string() : child.text().as_string();
        }
        return true;
    }
    if (name == "propertylinks") {
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            PropertyLink link{child.attribute("name").as_string(), child.attribute("target").as_string(),
                              child.attribute("property").as_string()};
            // std::move is only a cast, so link.name is still intact when it serves as the key. A
            // repeated name replaces the earlier link.
            _properties[link.name] = std::move(link);
        }
        return true;
    }
    return false;
}

void NodeExt::loadActions(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const std::string name = child.attribute("name").as_string();
        ActionPointer action = xmlLoader::load_action(child);
        // A failed action is skipped and the rest still load; an earlier action of the same name
        // stays in place. One that succeeds replaces it.
        if (!SW_CONTENT_ERROR(action)) {
            log("NodeExt: action [%s] could not be built from [%s]; not stored", name.c_str(),
                child.attribute("value").as_string());
            continue;
        }
        _actions[name] = action;
    }
}

void NodeExt::loadEvents(const pugi::xml_node& element) {
    for (const pugi::xml_node& list : element.children()) {
        if (list.type() != pugi::node_element) {
            continue;
        }
        // Creates the list even when no event follows, and adds to it when the name occurs again,
        // where a repeated action name replaces.
        EventsList& events = _events[list.attribute("name").as_string()];
        for (const pugi::xml_node& child : list.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (EventBase::Pointer event = xmlLoader::load_event(child)) {
                events.push_back(std::move(event));
            }
        }
    }
}

// The result says that a list exists, not that something in it ran. kxMenuItem and LayerExt use it
// to choose between the described behaviour and their built-in one.
bool NodeExt::runEvent(const std::string& name) {
    auto it = _events.find(name);
    if (it == _events.end()) {
        return false;
    }
    // An event may drop the last reference to this node (a scene change, a removal).
    const IntrusivePtr<Node> keep(as_node_pointer());
    it->second.execute(this);
    return true;
}

ActionPointer NodeExt::getAction(const std::string& name) const {
    auto it = _actions.find(name);
    // Hands out the stored action itself, so callers that ask for the same name share one object.
    return it == _actions.end() ? nullptr : it->second;
}

Node* NodeExt::getChildByPath(const std::string& path) {
    Node* node = as_node_pointer();
    return node ? getNodeByPath(node, path) : nullptr;
}

Node* NodeExt::getChildByPath(const std::vector<int>& tags) {
    Node* node = as_node_pointer();
    return node ? getNodeByTagsPath(node, tags) : nullptr;
}

bool NodeExt_::init() {
    // Both bases have an init(), so each is called by its class name. The engine's half goes
    // first, and its failure skips the other.
    return Node::init() && NodeExt::init();
}

bool MenuExt::init() {
    return Menu::init() && NodeExt::init();
}

bool LayerExt::init() {
    if (!Layer::init() || !NodeExt::init()) {
        return false;
    }
    setContentSize(Size());
    setKeyboardEnabled(true);
    return true;
}

void LayerExt::appearance() {
    runEvent("appearance");
}

void LayerExt::disappearance(bool force) {
    // Outside a running scene an unforced request does nothing, so a second "close" or back key
    // after the removal has no effect.
    if (!force && !isRunning()) {
        return;
    }
    if (!runEvent("disappearance")) {
        runAction(RemoveSelf::create());
    }
}

LayerExt::Callback LayerExt::get_callback_by_description(const std::string& text) {
    if (text == "close") {
        return [this](Ref*) { disappearance(false); };
    }
    std::string path;
    if (cutPrefix(text, kPushLayer, path)) {
        // Captures only the path. The layer is built at each call, so every push shows a new one
        // and a bad description is noticed only then.
        return [path](Ref*) {
            IntrusivePtr<Layer> layer = xmlLoader::load_node<Layer>(path);
            if (!SW_CONTENT_ERROR(layer)) {
                log("LayerExt: [%s] describes no layer to push", path.c_str());
                return;
            }
            // The cast gives null both for another kind of scene and for no scene at all; the
            // layer just loaded is then released with its pointer.
            auto* scene = dynamic_cast<SmartScene*>(Director::getInstance()->getRunningScene());
            if (!scene) {
                log("LayerExt: the running scene takes no modal layer; [%s] not shown", path.c_str());
                return;
            }
            scene->pushLayer(layer, true, false);
        };
    }
    // The layer's own descriptions are tested first; "runevent:" and "openurl" are left to the
    // base.
    return NodeExt::get_callback_by_description(text);
}

SmartScene* LayerExt::getSmartScene() const {
    return dynamic_cast<SmartScene*>(getScene());
}

void LayerExt::onEnter() {
    Layer::onEnter();
    if (_appearancePending) {
        // Cleared before the call, so entering again, even from within the list, does not run
        // "appearance" a second time.
        _appearancePending = false;
        appearance();
    }
}

void LayerExt::onKeyReleased(KeyCode code) {
    // Takes the same unforced way out as "close"; setDispatchKeyBack(false) makes the layer ignore
    // the key.
    if (code == KeyCode::Back && _dispatchKeyBack) {
        disappearance(false);
    }
}

} // namespace sw
