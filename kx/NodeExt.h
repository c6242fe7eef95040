#pragma once

#include "EventBase.h"
#include "IntrusivePtr.h"
#include "ParamCollection.h"
#include "actions/Action.h"
#include "loadxml/ExtendedNode.h"
#include "nodes/Layer.h"
#include "nodes/Menu.h"
#include "nodes/Node.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sw {

class SmartScene;

// A property of a node that is applied to a node below it: setting `name` on the owner sets
// `property` on the node at the path `target`.
struct PropertyLink {
    std::string name;
    std::string target;
    std::string property;
};

// What descriptions give a node class beyond its properties: named actions, named event
// lists, property links and free parameters. Mixed into node classes; not a node itself.
class NodeExt : public ExtendedNode {
public:
    Callback get_callback_by_description(const std::string& text) override;
    ~NodeExt() override = default;
    virtual bool init() { return true; }
    // directory + "/" + file, without doubling a "/" the directory ends with.
    virtual void load(const std::string& directory, const std::string& file);
    // The first element of the (cached) document.
    virtual void load(const std::string& path);
    // Applies the element to this node, with this node on the directory stack.
    virtual void load(const pugi::xml_node& element);
    bool setProperty(int id, const std::string& value) override { return false; }
    // Applies a property link of that name, if there is one; false either way, so a subclass
    // that also knows the name still sees it.
    bool setProperty(const std::string& name, const std::string& value) override;
    // Takes "paramcollection" and "propertylinks".
    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override;

    void loadActions(const pugi::xml_node& element) override;
    void loadEvents(const pugi::xml_node& element) override;

    // Runs the named list with this object as context; false when there is none.
    bool runEvent(const std::string& name);
    // Null when there is none.
    ActionPointer getAction(const std::string& name) const;
    // From this object's node; null when it is not a node or nothing is there.
    Node* getChildByPath(const std::string& path);
    Node* getChildByPath(const std::vector<int>& tags);
    ParamCollection& getParamCollection() { return _params; }
    const ParamCollection& getParamCollection() const { return _params; }

protected:
    NodeExt() = default;

private:
    std::map<std::string, EventsList> _events;
    std::map<std::string, ActionPointer> _actions;
    std::map<std::string, PropertyLink> _properties;
    ParamCollection _params;
};

// A plain node with the extended abilities ("nodeext").
class NodeExt_ : public Node, public NodeExt {
public:
    using Pointer = IntrusivePtr<NodeExt_>;
    static Pointer create() { return makeAndInit<NodeExt_>(); }
    bool init() override;
};

// An engine menu with the extended abilities ("menuext").
class MenuExt : public Menu, public NodeExt {
public:
    using Pointer = IntrusivePtr<MenuExt>;
    static Pointer create() { return makeAndInit<MenuExt>(); }
    bool init() override;
};

// A screen or dialog layer ("layerext"): its "appearance" list runs on its first entry into
// a running scene, and it leaves through its "disappearance" list (or plain removal) on
// "close" and on the back key.
class LayerExt : public Layer, public NodeExt {
public:
    using Pointer = IntrusivePtr<LayerExt>;
    static Pointer create() { return makeAndInit<LayerExt>(); }
    // Content size zero, and a back-key listener.
    bool init() override;

    virtual void appearance();
    // When forced or running: the "disappearance" list, which must remove the layer itself,
    // or without one, removal from the parent by an instant action.
    virtual void disappearance(bool force);
    // "close", "pushlayer:" + description path, then what NodeExt knows.
    Callback get_callback_by_description(const std::string& text) override;
    virtual bool getDispatchKeyBack() const { return _dispatchKeyBack; }
    virtual void setDispatchKeyBack(bool dispatch) { _dispatchKeyBack = dispatch; }
    // Null when the layer is in no scene or its scene is not a layered one.
    SmartScene* getSmartScene() const;

    void onEnter() override;
    void onKeyReleased(KeyCode code) override;

private:
    bool _appearancePending = true;
    bool _dispatchKeyBack = true;
};

} // namespace sw
