/*
 * Carries out the reactions a description declares: running or stopping actions, setting
 * properties, playing sounds, changing scenes, adding nodes and accumulating statistics.
 * Parameters arrive as text through setParam, which stores them in fields; execute reads those
 * fields later, so one set-up serves many runs. Names an override does not take go on to
 * EventBase::setParam, which knows the target's tags and path that getTarget uses. The sound event
 * also keeps loops and timers between runs, and the node-creating event keeps nodes built at load
 * time. A run that lacks what it needs returns early and changes nothing.
 */
#include "Events.h"

#include "AudioEngine.h"
#include "NodeExt.h"
#include "Statistic.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "loadxml/xmlLoader.h"
#include "loadxml/xmlProperties.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"

#include <pugixml.hpp>

#include <algorithm>
#include <utility>

namespace sw {

namespace {

const char* nameOf(NodeExt* context) {
    Node* node = context->as_node_pointer();
    return node ? node->getName().c_str() : "";
}

Scheduler& scheduler() {
    return *Director::getInstance()->getScheduler();
}

} // namespace

void EventAction::execute(NodeExt* context) {
    Node* target = getTarget(context);
    const ActionPointer action = context->getAction(_actionName);
    // Both look-ups are reported before the shared return below, so one run can log a missing
    // target and a missing action together.
    if (!target) {
        log("EventAction::execute: cannot find target. context: [%s], path: [%s]", nameOf(context),
            getPathToTarget().c_str());
    }
    if (!action) {
        log("EventAction::execute: cannot find action. context: [%s], action name: [%s]", nameOf(context),
            _actionName.c_str());
    }
    // A plain EventAction starts with an empty state, so the state is checked here as well as in
    // setParam. The && order means it is only examined when target and action were both found.
    if (!target || !action || !SW_CONTENT_ERROR(_state == "run" || _state == "stop")) {
        return;
    }
    if (_state == "run") {
        Action* copy = action->clone();
        // The tag is the one link between a run and a later stop, which may come from another
        // event object. The stop finds the copy only if its own context yields the same action
        // object, hence the same id.
        copy->setTag(action->getObjectId());
        target->runAction(copy);
    } else {
        target->stopActionWithTag(action->getObjectId());
    }
}

void EventAction::setParam(const std::string& name, const std::string& value) {
    if (name == "action") {
        _actionName = value;
    } else if (name == "state") {
        // The check reads _state, so the value is stored first and rolled back on refusal: after
        // "run", a value of "pause" is logged and leaves "run".
        const std::string previous = std::exchange(_state, value);
        if (!SW_CONTENT_ERROR(_state == "run" || _state == "stop")) {
            log("EventAction: state [%s] is neither \"run\" nor \"stop\"", value.c_str());
            _state = previous;
        }
    } else {
        EventBase::setParam(name, value);
    }
}

// Only the action name can be read back; "state" and the target parameters give an empty string.
std::string EventAction::getParam(const std::string& name) {
    return name == "action" ? _actionName : std::string();
}

void EventStopAllAction::execute(NodeExt* context) {
    Node* target = getTarget(context);
    if (!SW_CONTENT_ERROR(target)) {
        log("EventStopAllAction: no target [%s] from [%s]", getPathToTarget().c_str(), nameOf(context));
        return;
    }
    target->stopAllActions();
}

void EventSetProperty::execute(NodeExt* context) {
    Node* target = getTarget(context);
    if (!target) {
        log("EventSetProperty: no target [%s] from [%s]", getPathToTarget().c_str(), nameOf(context));
        return;
    }
    if (_property != xmlLoader::kNotProperty) {
        xmlLoader::setProperty(target, _property, _value);
    } else {
        xmlLoader::setProperty(target, _propertyName, _value);
    }
}

// A name that maps to a number is kept as that number with _propertyName emptied; otherwise the
// number is kNotProperty and the name is kept. execute picks its setProperty overload by the
// number alone, so the two fields must change together.
void EventSetProperty::setParam(const std::string& name, const std::string& value) {
    if (name == "property") {
        _property = xmlLoader::strToPropertyType(value);
        _propertyName = _property == xmlLoader::kNotProperty ? value : std::string();
    } else if (name == "value") {
        _value = value;
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventSetProperty::getParam(const std::string&) {
    SW_ASSERT(0);
    return {};
}

void EventPlaySound::execute(NodeExt*) {
    // Only a looped sound is held to this: a one-shot with duration 0 passes, while a loop with
    // duration 0 would have no moment at which to stop.
    if (!SW_CONTENT_ERROR(_looped ? _duration > 0 : true)) {
        log("EventPlaySound: looped [%s] needs a positive duration; not played", _sound.c_str());
        return;
    }
    // Without a delay the sound starts inside this call, and the check for a pending play below
    // does not apply.
    if (_predelay <= 0) {
        play();
        return;
    }
    const std::string playKey = key("play");
    // A run that finds a play pending is dropped, not queued: with a predelay of 2, runs at
    // seconds 0 and 1 give a single play at second 2.
    if (!scheduler().isScheduled(playKey, this)) {
        // The scheduler holds the event until the timer has run.
        scheduler().schedule([this](float) { play(); }, this, 0, 0, _predelay, false, playKey);
    }
}

void EventPlaySound::play() {
    const int id = AudioEngine::shared().playEffect(_sound, _looped, _panoram);
    // A one-shot needs no stop, so its id is not kept and no timer is set.
    if (!_looped) {
        return;
    }
    if (id != -1) {
        _loops.push_back(id);
    }
    const std::string stopKey = key("stop");
    // The first loop's timer is not extended by later ones: with a duration of 5, loops started at
    // seconds 0 and 3 both stop at second 5, the later one after only 2 seconds.
    if (!scheduler().isScheduled(stopKey, this)) {
        scheduler().schedule([this](float) { stop(); }, this, 0, 0, _duration, false, stopKey);
    }
}

void EventPlaySound::stop() {
    // The ids move to a local list first, so _loops is already empty while the effects are being
    // stopped. The clear is needed because a moved-from vector has no guaranteed content.
    const std::vector<int> loops = std::move(_loops);
    _loops.clear();
    for (int id : loops) {
        AudioEngine::shared().stopEffect(id);
    }
}

// Both timers are scheduled on the same target, this event, so the action word keeps them apart: a
// pending stop must not block a new play. The object id makes the key differ between events.
std::string EventPlaySound::key(const char* action) const {
    return std::string("EventPlaySound::") + action + toStr(getObjectId());
}

void EventPlaySound::setParam(const std::string& name, const std::string& raw) {
    // Expanding here also covers values set directly by code. Names not taken below are passed on
    // as the raw text.
    const std::string value = xmlLoader::macros::parse(raw);
    if (name == "sound") {
        _sound = value;
    } else if (name == "looped") {
        _looped = strToBool(value);
    } else if (name == "predelay") {
        _predelay = strToFloat(value);
    } else if (name == "duration") {
        _duration = strToFloat(value);
    } else if (name == "panoram") {
        _panoram = strToFloat(value);
        if (!SW_CONTENT_ERROR(_panoram >= -1 && _panoram <= 1)) {
            log("EventPlaySound: panoram [%s] outside [-1, 1]; clamped", value.c_str());
            _panoram = std::clamp(_panoram, -1.0f, 1.0f);
        }
    } else {
        EventBase::setParam(name, raw);
    }
}

std::string EventPlaySound::getParam(const std::string& name) {
    if (name == "sound") {
        return _sound;
    }
    if (name == "looped") {
        return toStr(_looped);
    }
    if (name == "predelay") {
        return toStr(_predelay);
    }
    if (name == "duration") {
        return toStr(_duration);
    }
    if (name == "panoram") {
        return toStr(_panoram);
    }
    return {};
}

// One builder shared by all scene events. It must be installed before the first push or replace
// runs; a pop never uses it.
std::function<IntrusivePtr<Scene>(const std::string& name)> EventScene::GetScene;

void EventScene::execute(NodeExt*) {
    Director* director = Director::getInstance();
    if (_action == "pop") {
        director->popScene();
        return;
    }
    // An unset or unknown action ends here, before a scene is built for nothing.
    if (_action != "push" && _action != "replace") {
        return;
    }
    SW_ASSERT(GetScene);
    IntrusivePtr<Scene> scene = GetScene(_sceneName);
    if (!SW_CONTENT_ERROR(scene)) {
        log("EventScene: no scene [%s] to %s", _sceneName.c_str(), _action.c_str());
        return;
    }
    if (_action == "push") {
        director->pushScene(scene);
    } else {
        director->replaceScene(scene);
    }
}

void EventScene::setParam(const std::string& name, const std::string& value) {
    if (name == "action") {
        // The value is stored even when it is unknown, unlike the state of EventAction: "push"
        // followed by "jump" leaves "jump", and execute then does nothing.
        _action = value;
        if (value != "push" && value != "replace" && value != "pop") {
            log("EventScene: action [%s] is none of push, replace, pop; the event changes nothing",
                value.c_str());
        }
    } else if (name == "scene") {
        _sceneName = value;
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventScene::getParam(const std::string& name) {
    if (name == "action") {
        return _action;
    }
    return name == "scene" ? _sceneName : std::string();
}

void EventCreateNode::execute(NodeExt* context) {
    Node* target = getTarget(context);
    if (!target) {
        return;
    }
    for (const Prebuilt& prebuilt : _nodes) {
        // A prebuilt node still attached from an earlier run is skipped, so repeated runs do not
        // add it twice. File nodes below are new objects on each run and do accumulate.
        if (!prebuilt.node->getParent()) {
            attach(target, prebuilt.node, prebuilt.described, context);
        }
    }
    for (const std::string& file : _files) {
        IntrusivePtr<Node> node;
        {
            // The inner block ends this scope before attach, so the context's directory is in
            // force only while the file loads.
            const xmlLoader::DirectoryScope directory(context);
            node = xmlLoader::load_node(file);
        }
        if (node) {
            attach(target, node, node->getPosition(), context);
        }
    }
}

void EventCreateNode::attach(Node* target, Node* node, const Point& described, NodeExt* context) const {
    if (_placement == Placement::ByContext) {
        const Node* contextNode = context->as_node_pointer();
        const Point origin = contextNode ? contextNode->getPosition() : Point();
        // With the context at (100, 50), an offset of (0, 10) and a described position of (5, 5),
        // the node lands at (105, 65). Starting from the described position keeps repeated
        // attachments from adding the offset up. A context without a node contributes a default
        // point.
        node->setPosition(origin + _offset + described);
    } else {
        node->setPosition(described);
    }
    // The position must be set before this line, since the order comes from the final y. With an
    // additional order of 10, y 65 gives -55 and y 20 gives -10, so the lower node is in front.
    // The cast drops the fraction towards zero: -2.5 becomes -2.
    target->addChild(node, static_cast<int>(static_cast<float>(_additionalZOrder) - node->getPositionY()));
}

void EventCreateNode::setParam(const std::string& name, const std::string& value) {
    if (name == "additionalzorder") {
        _additionalZOrder = strToInt(value);
    } else if (name == "posinfo_offset") {
        _offset = strToPoint(value);
    } else if (name == "posinfo_method") {
        // An empty value selects the default placement, while an unknown one leaves the earlier
        // choice in place.
        if (value.empty() || value == "bycontext") {
            _placement = Placement::ByContext;
        } else if (value == "offset") {
            _placement = Placement::Offset;
        } else {
            log("EventCreateNode: posinfo_method [%s] is neither \"bycontext\" nor \"offset\"; kept",
                value.c_str());
        }
    }
    // Names handled above arrive here too, which is harmless because the base ignores names other
    // than its target ones.
    EventBase::setParam(name, value);
}

std::string EventCreateNode::getParam(const std::string& name) {
    if (name == "additionalzorder") {
        return toStr(_additionalZOrder);
    }
    if (name == "posinfo_offset") {
        return toStr(_offset);
    }
    if (name == "posinfo_method") {
        return _placement == Placement::ByContext ? "bycontext" : "offset";
    }
    return {};
}

bool EventCreateNode::loadXmlEntity(const std::string& name, const pugi::xml_node& element) {
    if (name == "node") {
        prebuild(element);
        return true;
    }
    if (name == "nodes") {
        for (const pugi::xml_node& child : element.children()) {
            // pugixml lists text and comments among the children as well; only elements describe
            // nodes.
            if (child.type() == pugi::node_element) {
                prebuild(child);
            }
        }
        return true;
    }
    if (name == "path") {
        // Only the name is stored, and the file is read at each execute. A missing attribute is
        // stored as an empty name.
        _files.push_back(element.attribute("file").as_string());
        return true;
    }
    return EventBase::loadXmlEntity(name, element);
}

void EventCreateNode::prebuild(const pugi::xml_node& element) {
    if (IntrusivePtr<Node> node = xmlLoader::load_node(element)) {
        // The position is copied out first because node is empty once it has been moved into the
        // list.
        const Point described = node->getPosition();
        _nodes.push_back({std::move(node), described});
    }
}

// The context is not used: what is handed over comes from the parameters alone, whichever node the
// event ran on.
void EventStatisticAccumulate::execute(NodeExt*) {
    kxStatistic::accumulate(_event, _params, _push);
}

void EventStatisticAccumulate::setParam(const std::string& name, const std::string& value) {
    if (name == "event") {
        _event = value;
    } else if (name == "params") {
        _params.parse(value);
    } else if (name == "push") {
        _push = strToBool(value);
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventStatisticAccumulate::getParam(const std::string& name) {
    if (name == "event") {
        return _event;
    }
    if (name == "params") {
        // Gives the text of the whole merged collection, not the last value passed to setParam.
        return _params.string();
    }
    return name == "push" ? toStr(_push) : std::string();
}

} // namespace sw
