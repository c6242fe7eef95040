#pragma once

#include "EventBase.h"
#include "IntrusivePtr.h"
#include "ParamCollection.h"
#include "base/Geometry.h"

#include <functional>
#include <string>
#include <vector>

namespace sw {

class Node;
class Scene;

// Runs ("run") or stops ("stop") a named action of the context on the target. Each run
// starts an independent clone tagged with the named action's object id, so a stop stops
// one copy started from that action. Parameters: "action" (the name), "state".
class EventAction : public EventBase {
public:
    using Pointer = IntrusivePtr<EventAction>;
    static Pointer create() { return makeAndInit<EventAction>(); }
    EventAction() = default;

    void execute(NodeExt* context) override;
    // A state other than "run" or "stop" is a content error and is not taken.
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

protected:
    explicit EventAction(const char* state) : _state(state) {}

private:
    std::string _actionName;
    std::string _state;
};

class EventRunAction : public EventAction {
public:
    using Pointer = IntrusivePtr<EventRunAction>;
    static Pointer create() { return makeAndInit<EventRunAction>(); }
    EventRunAction() : EventAction("run") {}
};

class EventStopAction : public EventAction {
public:
    using Pointer = IntrusivePtr<EventStopAction>;
    static Pointer create() { return makeAndInit<EventStopAction>(); }
    EventStopAction() : EventAction("stop") {}
};

// The target stops all its actions.
class EventStopAllAction : public EventBase {
public:
    using Pointer = IntrusivePtr<EventStopAllAction>;
    static Pointer create() { return makeAndInit<EventStopAllAction>(); }

    void execute(NodeExt* context) override;
    std::string getParam(const std::string& name) override { return {}; }
};

// Sets a property on the target, by number when the name is numbered, else by name (so a
// property link of the target can take it). Parameters: "property", "value".
class EventSetProperty : public EventBase {
public:
    using Pointer = IntrusivePtr<EventSetProperty>;
    static Pointer create() { return makeAndInit<EventSetProperty>(); }

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    // Not supported: a programming error.
    std::string getParam(const std::string& name) override;

private:
    int _property = 0;
    std::string _propertyName;
    std::string _value;
};

// Plays an effect through the sound service (AudioEngine: its switch, one start of an effect
// per frame, one instance of a looping effect) after "predelay" seconds; a "looped" one is
// stopped "duration" seconds after it started. Parameters: "sound", "looped", "predelay",
// "duration", "panoram" (-1 left .. 1 right; checked and kept, though the service does not
// pan). The event keeps itself alive through the scheduler until it has played and, when
// looped, stopped; while a play or a stop is pending another one is not scheduled.
class EventPlaySound : public EventBase {
public:
    using Pointer = IntrusivePtr<EventPlaySound>;
    static Pointer create() { return makeAndInit<EventPlaySound>(); }

    // A looped sound without a positive duration is a content error and is not played.
    void execute(NodeExt* context) override;
    // A panoram outside [-1, 1] is a content error and is clamped into it.
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    void play();
    void stop();
    std::string key(const char* action) const;

    std::string _sound;
    bool _looped = false;
    float _predelay = 0;
    float _duration = 0;
    float _panoram = 0;
    // Looped effects waiting for the pending stop: a sound played again while its stop is
    // pending is stopped together with the first, so no loop is left playing.
    std::vector<int> _loops;
};

// Changes the engine's scene stack: "push" or "replace" with the scene GetScene builds for
// the scene name, or "pop". Parameters: "action", "scene".
class EventScene : public EventBase {
public:
    using Pointer = IntrusivePtr<EventScene>;
    static Pointer create() { return makeAndInit<EventScene>(); }

    // Built for a scene name by the application, which installs it at start-up; null for a
    // name it does not know.
    static std::function<IntrusivePtr<Scene>(const std::string& name)> GetScene;

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    std::string _action;
    std::string _sceneName;
};

// Adds nodes to the target: nodes built once when the event loads ("node", "nodes"), each
// attached again only after it has left its parent, and nodes built from description files
// ("path" file="…") at every run, with the context on the directory stack. An attached node
// goes to z-order int(additionalzorder - y), so lower nodes draw in front; with
// "posinfo_method" "bycontext" (the default) its position is moved by the context node's
// position plus "posinfo_offset", with "offset" it stays as described.
class EventCreateNode : public EventBase {
public:
    using Pointer = IntrusivePtr<EventCreateNode>;
    static Pointer create() { return makeAndInit<EventCreateNode>(); }

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override;

private:
    enum class Placement { ByContext, Offset };
    struct Prebuilt {
        IntrusivePtr<Node> node;
        // Placement starts from here on every attachment, wherever the node has been since.
        Point described;
    };

    void prebuild(const pugi::xml_node& element);
    void attach(Node* target, Node* node, const Point& described, NodeExt* context) const;

    Point _offset;
    Placement _placement = Placement::ByContext;
    int _additionalZOrder = 0;
    std::vector<Prebuilt> _nodes;
    std::vector<std::string> _files;
};

// Hands its parameters to the statistics accumulator under its event name, pushing what was
// collected when "push" is set. Parameters: "event", "params" (merged, in the parameter
// collection's text form), "push".
class EventStatisticAccumulate : public EventBase {
public:
    using Pointer = IntrusivePtr<EventStatisticAccumulate>;
    static Pointer create() { return makeAndInit<EventStatisticAccumulate>(); }

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    std::string _event;
    ParamCollection _params;
    bool _push = false;
};

} // namespace sw
