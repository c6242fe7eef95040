#pragma once

#include "IntrusivePtr.h"
#include "base/Ref.h"

#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace sw {

class Node;
class NodeExt;

// A reaction declared in a description: an element inside a node's "events" lists, built by
// its registered type name. It runs against a context, the extended node whose list it is
// in, and acts on a target found from there.
class EventBase : public Ref {
public:
    using Pointer = IntrusivePtr<EventBase>;

    // The registered event type of that name; null (logged by the factory) when none is.
    static Pointer create(const std::string& type);

    ~EventBase() override = default;
    // The create/init convention; an event that needs set-up hides it with its own.
    bool init() { return true; }

    virtual void execute(NodeExt* context) = 0;
    // "targettags" appends comma-separated tags, "target" sets the path; other names are
    // ignored here.
    virtual void setParam(const std::string& name, const std::string& value);
    virtual std::string getParam(const std::string& name) = 0;
    // Child elements of the event's element; true takes one.
    virtual bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) { return false; }
    // The context's child by tags if there are tags, else by path if there is one, else the
    // context's own node.
    virtual Node* getTarget(NodeExt* context);
    virtual const std::vector<int>& getTagsToTarget() const { return _tagsToTarget; }
    virtual void setTagsToTarget(const std::vector<int>& tags) { _tagsToTarget = tags; }
    virtual const std::string& getPathToTarget() const { return _pathToTarget; }
    virtual void setPathToTarget(const std::string& path) { _pathToTarget = path; }

protected:
    EventBase() = default;

private:
    std::vector<int> _tagsToTarget;
    std::string _pathToTarget;
};

// An event list runs its events in order; each is held while it runs.
class EventsList {
public:
    void push_back(EventBase::Pointer event) { _events.push_back(std::move(event)); }

    void execute(NodeExt* context) const;

private:
    std::vector<EventBase::Pointer> _events;
};

namespace xmlLoader {
// The element's name is the event type; every attribute is a parameter (macros expanded)
// and every child element is offered to the event. Null for a type that is not registered.
EventBase::Pointer load_event(const pugi::xml_node& element);
} // namespace xmlLoader

} // namespace sw
