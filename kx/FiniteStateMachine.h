#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sw::FiniteState {

using Tag = int;
using CallBack = std::function<void()>;
// A list, so a callback may add callbacks to the list that is running it.
using CallBacksList = std::list<CallBack>;
using UpdateCallBack = std::function<void(void* data)>;

class Machine;

class Event {
public:
    explicit Event(Machine& machine);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Tags and non-empty names are unique within the machine.
    void set_name(Tag name);
    void set_string_name(const std::string& name);
    Tag get_name() const { return _name; }
    const std::string& get_string_name() const { return _stringName; }
    Machine& machine() const { return _machine; }

private:
    friend class Machine;

    Machine& _machine;
    std::string _stringName;
    Tag _name = -1;
};

// Derive to compute transitions in code; the machine asks process() for every event.
class State {
public:
    explicit State(Machine& machine);
    virtual ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Both must exist in the machine, and a state keeps its first transition for an event;
    // false (a logged content error) otherwise.
    virtual bool add_transition(Tag event, Tag state);
    // The states are asked in the order inherited, each with its own inherited states first
    // in line; a chain that would lead back to this state is a programming error.
    virtual void inherit_transitions(Tag state);
    // The target state's tag, or -1 when neither this state nor an inherited one has a
    // transition for the event.
    virtual Tag process(const Event& event) const;
    virtual void update(void* data);
    virtual void onActivate();
    virtual void onDeactivate();

    void set_name(Tag name);
    void set_string_name(const std::string& name);
    Tag get_name() const { return _name; }
    const std::string& get_string_name() const { return _stringName; }

    // Empty callbacks are ignored. Callbacks run in the order added and must not clear the
    // list they run from.
    void add_onActivateCallBack(const CallBack& callback);
    void add_onDeactivateCallBack(const CallBack& callback);
    void clear_onActivateCallBack() { _onActivate.clear(); }
    void clear_onDeactivateCallBack() { _onDeactivate.clear(); }
    void set_updateCallback(const UpdateCallBack& callback) { _update = callback; }

    Machine& machine() const { return _machine; }

private:
    friend class Machine;

    bool inheritsFrom(Tag state) const;

    Machine& _machine;
    std::string _stringName;
    Tag _name = -1;
    std::map<const Event*, Tag> _transitions;
    std::vector<Tag> _inherited;
    CallBacksList _onActivate;
    CallBacksList _onDeactivate;
    UpdateCallBack _update;
};

// Owns its states and events. Events queue up and are handled at once by push_event; the
// owner calls process() and current_state()->update(data) once per frame itself.
class Machine {
public:
    Machine() = default;
    virtual ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The tag must be new.
    State& add_state(Tag nameState, const CallBack& onActivate = nullptr);
    template <class T> T& add_state(Tag nameState, const CallBack& onActivate = nullptr) {
        auto state = std::make_unique<T>(*this);
        T& added = *state;
        addState(std::move(state), nameState, onActivate);
        return added;
    }
    Event& add_event(Tag nameEvent);

    // The tag must exist.
    State& state(Tag name);
    Event& event(Tag name);
    // The first one with that name; when none has it, a content error and a shared
    // placeholder with tag -1 named "dummy", which belongs to no machine of the caller's.
    State& state(const std::string& name);
    Event& event(const std::string& name);

    bool is_exist_state(Tag name) const;
    bool is_exist_state(const std::string& name) const;
    bool is_exist_event(Tag name) const;
    bool is_exist_event(const std::string& name) const;

    // Deactivates the current state, if any, and activates the state of that tag, which
    // must exist.
    void start(Tag name);
    // Null before start.
    State* current_state() const { return _current; }

    // Queues the event and processes the queue at once. A tag that names no event, like the
    // placeholder's -1, changes nothing.
    void push_event(Tag name);
    // Takes every queued event out and follows each one's transition from the state that is
    // current by then. Events pushed meanwhile, for instance by an activation callback, are
    // handled inside that nested push_event, before the remaining taken ones.
    void process();

private:
    friend class Event;
    friend class State;
    using States = std::vector<std::unique_ptr<State>>;
    using Events = std::vector<std::unique_ptr<Event>>;

    void addState(std::unique_ptr<State> state, Tag nameState, const CallBack& onActivate);
    void changeState(State& next);
    States::const_iterator _state(Tag name) const;
    Events::const_iterator _event(Tag name) const;
    bool _isvalid(States::const_iterator i) const { return i != _states.end(); }
    bool _isvalid(Events::const_iterator i) const { return i != _events.end(); }

    State* _current = nullptr;
    States _states;
    Events _events;
    // The tags of the states and events, in their order: every push looks its event up, and
    // a scan of these stays in a cache line or two where the objects lie all over the heap.
    std::vector<Tag> _stateTags;
    std::vector<Tag> _eventTags;
    std::vector<Tag> _queue;
};

} // namespace sw::FiniteState
