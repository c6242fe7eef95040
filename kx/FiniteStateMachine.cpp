/*
 * Keeps states and events under integer tags, follows transitions as events are pushed, and runs
 * callbacks on leaving and entering a state. push_event queues a tag; process takes the queue,
 * asks the current state for a target tag and hands an existing target to changeState. States and
 * events have to be added before the transitions that name them, and start has to choose a first
 * state, since events handled before that are dropped. _states and _stateTags, like _events and
 * _eventTags, must stay equal in length and order, because look-ups turn a position in one into a
 * position in the other.
 */
#include "FiniteStateMachine.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <algorithm>

namespace sw::FiniteState {

namespace {

// What a failed look-up by name returns: a state and an event of a machine of their own.
struct Placeholders {
    // Declared first because the state and event below bind references to it. Neither is
    // registered in it, so it stays empty and add_transition on the placeholder state returns
    // false.
    Machine machine;
    State state{machine};
    Event event{machine};

    Placeholders() {
        state.set_string_name("dummy");
        event.set_string_name("dummy");
    }
};

Placeholders& placeholders() {
    static Placeholders instance;
    return instance;
}

} // namespace

Event::Event(Machine& machine) : _machine(machine) {}

// The conditions are spelled as the diagnostics name them.
// clang-format off
void Event::set_name(Tag name) {
    SW_ASSERT(_machine.is_exist_event( name ) == false);
    // The tag list must follow the rename or look-ups would still answer to the old tag. Tags are
    // unique, so one entry changes at most. Transitions are keyed by the event object and survive
    // the rename.
    std::replace(_machine._eventTags.begin(), _machine._eventTags.end(), _name, name);
    _name = name;
}

void Event::set_string_name(const std::string& name) {
    SW_ASSERT(_machine.is_exist_event( name ) == false);
    _stringName = name;
}

void State::set_name(Tag name) {
    SW_ASSERT(_machine.is_exist_state( name ) == false);
    // Transitions and inherited lists refer to states by tag and are not rewritten here, so a
    // rename belongs before other states refer to this one.
    std::replace(_machine._stateTags.begin(), _machine._stateTags.end(), _name, name);
    _name = name;
}

void State::set_string_name(const std::string& name) {
    SW_ASSERT(_machine.is_exist_state( name ) == false);
    _stringName = name;
}
// clang-format on

State::State(Machine& machine) : _machine(machine) {}

State::~State() = default;

bool State::add_transition(Tag event, Tag state) {
    if (!SW_CONTENT_ERROR(_machine.is_exist_event(event) && _machine.is_exist_state(state))) {
        log("FiniteState: transition on event %d to state %d names no such event or state", event, state);
        return false;
    }
    // emplace leaves an existing entry alone: if event 1 already leads to state 2, adding 1 to 3
    // returns false and 2 stays the target.
    const auto insertRes = _transitions.emplace(&_machine.event(event), state);
    if (!SW_CONTENT_ERROR(insertRes.second == true)) {
        log("FiniteState: state %d already has a transition on event %d", _name, event);
        return false;
    }
    return true;
}

// Searches the inherited states depth first. The tag is compared before the state is looked up, so
// a state inherited before it was added is found too. The recursion ends because
// inherit_transitions admits no cycle.
bool State::inheritsFrom(Tag state) const {
    return std::any_of(_inherited.begin(), _inherited.end(), [&](Tag inherited) {
        return inherited == state ||
               (_machine.is_exist_state(inherited) && _machine.state(inherited).inheritsFrom(state));
    });
}

void State::inherit_transitions(Tag state) {
    // A cycle would make process() recurse forever.
    SW_ASSERT(state != _name &&
              !(_machine.is_exist_state(state) && _machine.state(state).inheritsFrom(_name)));
    // The tag may name a state that does not exist yet; process skips it until it is added.
    _inherited.push_back(state);
}

Tag State::process(const Event& event) const {
    // The key is the event's address, so an event of another machine with the same tag does not
    // match.
    const auto transition = _transitions.find(&event);
    if (transition != _transitions.end()) {
        return transition->second;
    }
    // Reached only without a transition of its own, so a state overrides what it inherits. If it
    // inherits 5 and then 6, and both know the event, 5 decides.
    for (Tag inherited : _inherited) {
        if (!_machine.is_exist_state(inherited)) {
            continue;
        }
        const Tag target = _machine.state(inherited).process(event);
        if (target != -1) {
            return target;
        }
    }
    return -1;
}

void State::update(void* data) {
    if (_update) {
        _update(data);
    }
}

// Callbacks added meanwhile run in this pass too.
void State::onActivate() {
    for (const CallBack& callback : _onActivate) {
        callback();
    }
}

void State::onDeactivate() {
    for (const CallBack& callback : _onDeactivate) {
        callback();
    }
}

void State::add_onActivateCallBack(const CallBack& callback) {
    if (callback) {
        _onActivate.push_back(callback);
    }
}

void State::add_onDeactivateCallBack(const CallBack& callback) {
    if (callback) {
        _onDeactivate.push_back(callback);
    }
}

Machine::~Machine() = default;

// clang-format off
State& Machine::add_state(Tag nameState, const CallBack& onActivate) {
    SW_ASSERT(_isvalid( _state( nameState ) ) == false);
    auto state = std::make_unique<State>(*this);
    State& added = *state;
    addState(std::move(state), nameState, onActivate);
    return added;
}

void Machine::addState(std::unique_ptr<State> state, Tag nameState, const CallBack& onActivate) {
    // Checked here as well because the template add_state does not look the tag up itself.
    const auto i = _state(nameState);
    SW_ASSERT(_isvalid( i ) == false);
    // Set directly, since set_name only rewrites an entry already in the tag list, and this state
    // gets its entry below.
    state->_name = nameState;
    state->add_onActivateCallBack(onActivate);
    _states.push_back(std::move(state));
    _stateTags.push_back(nameState);
}

Event& Machine::add_event(Tag nameEvent) {
    SW_ASSERT(_isvalid( _event( nameEvent ) ) == false);
    _events.push_back(std::make_unique<Event>(*this));
    _events.back()->_name = nameEvent;
    _eventTags.push_back(nameEvent);
    return *_events.back();
}

State& Machine::state(Tag name) {
    const auto i = _state(name);
    SW_ASSERT(_isvalid( i ));
    return **i;
}

Event& Machine::event(Tag name) {
    const auto i = _event(name);
    SW_ASSERT(_isvalid( i ));
    return **i;
}
// clang-format on

State& Machine::state(const std::string& name) {
    const auto i = std::find_if(_states.begin(), _states.end(),
                                [&](const auto& state) { return state->_stringName == name; });
    if (i != _states.end()) {
        return **i;
    }
    SW_CONTENT_ERROR(0);
    log("FiniteState: no state named [%s]", name.c_str());
    // Returning a reference lets the caller carry on after a failed look-up, but the object is
    // shared, so callbacks added to it persist for later failed look-ups.
    return placeholders().state;
}

Event& Machine::event(const std::string& name) {
    const auto i = std::find_if(_events.begin(), _events.end(),
                                [&](const auto& event) { return event->_stringName == name; });
    if (i != _events.end()) {
        return **i;
    }
    SW_CONTENT_ERROR(0);
    log("FiniteState: no event named [%s]", name.c_str());
    return placeholders().event;
}

bool Machine::is_exist_state(Tag name) const {
    return _isvalid(_state(name));
}

bool Machine::is_exist_state(const std::string& name) const {
    return std::any_of(_states.begin(), _states.end(),
                       [&](const auto& state) { return state->_stringName == name; });
}

bool Machine::is_exist_event(Tag name) const {
    return _isvalid(_event(name));
}

bool Machine::is_exist_event(const std::string& name) const {
    return std::any_of(_events.begin(), _events.end(),
                       [&](const auto& event) { return event->_stringName == name; });
}

void Machine::start(Tag name) {
    const auto i = _state(name);
    State* state = _isvalid(i) ? i->get() : nullptr;
    SW_ASSERT(state);
    // Starting the state that is already current still runs its deactivation and activation
    // callbacks.
    changeState(*state);
}

void Machine::push_event(Tag name) {
    _queue.push_back(name);
    process();
}

void Machine::process() {
    std::vector<Tag> taken;
    // With the queue emptied first, a push from a callback handles just its own event. If 1 and 2
    // were taken and handling 1 pushes 3, the order is 1, 3, 2.
    taken.swap(_queue);
    for (Tag name : taken) {
        const auto event = _event(name);
        if (!_current || !_isvalid(event)) {
            continue;
        }
        // The current state is read anew for each event, as the one before may have changed it. A
        // result of -1 or another unknown tag finds no state, and the machine stays where it is.
        const auto target = _state(_current->process(**event));
        if (_isvalid(target)) {
            changeState(**target);
        }
    }
    // Hand the buffer back unless a nested push took the queue meanwhile, so a steady flow
    // of events does not allocate.
    if (_queue.empty()) {
        taken.clear();
        _queue.swap(taken);
    }
}

void Machine::changeState(State& next) {
    if (_current) {
        _current->onDeactivate();
    }
    // Set between the two calls, so an event pushed by an activation callback starts from the new
    // state, while deactivation callbacks still see the old one as current.
    _current = &next;
    next.onActivate();
}

Machine::States::const_iterator Machine::_state(Tag name) const {
    // With tags 10, 20, 30, looking up 20 gives index 1. An unknown 99 gives index 3, the size,
    // which is _states.end() and what _isvalid rejects.
    return _states.begin() + (std::find(_stateTags.begin(), _stateTags.end(), name) - _stateTags.begin());
}

Machine::Events::const_iterator Machine::_event(Tag name) const {
    return _events.begin() + (std::find(_eventTags.begin(), _eventTags.end(), name) - _eventTags.begin());
}

} // namespace sw::FiniteState
