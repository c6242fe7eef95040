/*
 * Keeps a tree of nodes in drawing order and passes opacity, colour, running state and drawing
 * down it. Geometry setters store a value and mark the cached transform dirty;
 * getNodeToParentTransform rebuilds it on the next read. A changed z likewise only raises a flag
 * on the parent, and getChildren sorts before it hands out the list. A parent holds one reference
 * to each child from insertChild until detachChild, removeAllChildren or the destructor gives it
 * back. Actions, schedules and listeners live in the managers reached through Director, with the
 * node as their target, and onEnter and onExit resume and pause them.
 */
#include "nodes/Node.h"

#include "base/Macros.h"
#include "base/RefHelpers.h"
#include "core/ActionManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scheduler.h"
#include "nodes/Scene.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

// Shared by all nodes and raised on every insert. Siblings only compare their stamps, so gaps left
// by inserts elsewhere do not matter. A node that is removed and added again gets a new stamp and
// goes behind its equals.
uint64_t nextOrderOfArrival = 1;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* eventDispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

constexpr float kDegToRad = 0.017453292519943295f;

} // namespace

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    return autoreleaseIfInit(node, node->init());
}

// Children are unlinked and released without onExit or cleanup; one that is retained elsewhere
// lives on without a parent. Listeners and the update entry are dropped so that neither manager is
// left with the address of a destroyed node.
Node::~Node() {
    // Children outlive nothing of ours: unlink them before letting go.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    Director* director = Director::getInstance();
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    director->getScheduler()->unscheduleUpdate(this);
}

void Node::setPosition(const Point& position) {
    _position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

Point Node::getAnchorPointInPoints() const {
    return Point(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    markTransformDirty();
}

// The anchor is stored as a fraction of this size, so a resize changes the transform too: anchor
// 0.5 lies at 50 for width 100 and at 100 for width 200.
void Node::setContentSize(const Size& size) {
    _contentSize = size;
    markTransformDirty();
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    // 255 is the neutral factor, used without a parent or under one that does not cascade: own 200
    // shows as 200 × 255 / 255 = 200.
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) {
        parentOpacity = _parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Multiplied as unsigned and rounded down: own 200 under parent 128 gives 25600 / 255 = 100.
    // The result cannot exceed 255, so the narrowing loses nothing.
    _displayedOpacity = uint8_t(unsigned(_realOpacity) * parentOpacity / 255);
    if (_cascadeOpacity) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacity == enabled) {
        return;
    }
    _cascadeOpacity = enabled;
    // Children still show the result of the old setting. Turning the cascade off sends 255, which
    // gives each child its own opacity back; turning it on sends this node's displayed value.
    // Their real opacity stays untouched, so the switch can be reversed.
    uint8_t value = enabled ? _displayedOpacity : 255;
    for (Node* child : _children) {
        child->updateDisplayedOpacity(value);
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) {
        parentColor = _parent->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Channels are scaled separately and rounded down: own red 100 under parent red 128 gives
    // 12800 / 255 = 50.
    _displayedColor = Color3B(uint8_t(unsigned(_realColor.r) * parentColor.r / 255),
                              uint8_t(unsigned(_realColor.g) * parentColor.g / 255),
                              uint8_t(unsigned(_realColor.b) * parentColor.b / 255));
    if (_cascadeColor) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColor == enabled) {
        return;
    }
    _cascadeColor = enabled;
    Color3B value = enabled ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children) {
        child->updateDisplayedColor(value);
    }
}

void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) {
        return;
    }
    _localZOrder = z;
    if (_parent) {
        // The sort waits until the order is next needed, so changing the z of many siblings costs
        // one sort. The arrival stamp is kept: among equals the node is placed by when it was
        // added, not by when its z changed.
        _parent->_childrenNeedSort = true;
    }
}

void Node::addChild(Node* child) {
    SW_ASSERT(child != nullptr);
    addChild(child, child->_localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    SW_ASSERT(child != nullptr);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    SW_ASSERT(child != nullptr);
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    SW_ASSERT(child != nullptr);
    child->setName(name);
    insertChild(child, localZOrder);
}

// The child must have no parent; to move a node, remove it from the old one first. The reference
// taken here is the one given back on removal.
void Node::insertChild(Node* child, int localZOrder) {
    SW_ASSERT(child->_parent == nullptr);
    SW_ASSERT(child != this);
    child->retain();
    child->_parent = this;
    // Written directly because setLocalZOrder would flag this parent for a sort, which the
    // placement below makes needless.
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival++;
    // The newest child goes after every sibling of the same z, so inserting at the upper
    // bound keeps the list sorted without a sort per add (screens add hundreds of children
    // and look them up by name in between). Most go last, which the last sibling tells.
    sortChildrenIfNeeded();
    if (_children.empty() || _children.back()->_localZOrder <= localZOrder) {
        _children.push_back(child);
    } else {
        // With siblings at z 0, 0 and 5, a new child of z 0 goes to index 2, behind its equals and
        // ahead of the 5.
        auto at = std::upper_bound(_children.begin(), _children.end(), localZOrder,
                                   [](int z, const Node* other) { return z < other->_localZOrder; });
        _children.insert(at, child);
    }
    if (_cascadeOpacity) {
        child->updateDisplayedOpacity(_displayedOpacity);
    }
    if (_cascadeColor) {
        child->updateDisplayedColor(_displayedColor);
    }
    // Under a running parent the child enters at once; otherwise it waits for this node's onEnter.
    // It is already linked and listed, so its enter hook can use getParent and getScene.
    if (_running) {
        child->onEnter();
    }
}

// Const because lookups and drawing need the order too; the list and its flag are mutable for that
// reason. Stamps differ between siblings, so the order is fully determined.
void Node::sortChildrenIfNeeded() const {
    if (!_childrenNeedSort) {
        return;
    }
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) {
            return a->_localZOrder < b->_localZOrder;
        }
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenNeedSort = false;
}

// Returns the live list, not a copy. Adding or removing children while iterating over it
// invalidates iterators, so code that runs hooks in between should walk a copy, as onEnter and
// onExit do.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

std::size_t Node::getChildrenCount() const {
    return _children.size();
}

// The first match in drawing order wins, so among duplicates the lowest z is found. Searching for
// kInvalidTag finds the first child whose tag was not set.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Screens look up many children by name in a row, and sibling names mostly differ in
    // their length or their last letter ("item1", "item2"): those are compared first.
    const std::size_t size = name.size();
    for (Node* child : getChildren()) {
        const std::string& other = child->_name;
        // The order of the tests matters: back() on an empty string is undefined, and the size
        // tests make sure it is reached only when both names have at least one letter.
        if (other.size() == size && (size == 0 || other.back() == name.back()) && other == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::removeFromParent(bool cleanup) {
    if (_parent) {
        // Goes through the parent's virtual removeChild so that a parent with its own records,
        // such as ParallaxNode, can drop them. The parent may hold the last reference, so this
        // node may be gone on return.
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        return;
    }
    // A node that is not a child here is ignored. The index belongs to the list as it stands,
    // sorted or not, and detachChild uses it before any callback can change the list.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        detachChild(child, std::size_t(it - _children.begin()), cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    // Exit callbacks may add or remove children; take the list first.
    std::vector<Node*> children;
    // The parent's references move along with the list. A callback that removes one of these
    // children finds nothing in _children, so none is released twice, and a child added by a
    // callback lands in the new list and stays.
    children.swap(_children);
    for (Node* child : children) {
        if (_running && child->_running) {
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->_parent = nullptr;
    }
    // Released only when all are detached, so a callback of one child can still reach siblings
    // handled before it.
    for (Node* child : children) {
        child->release();
    }
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // Unlink first so that exit callbacks see the child gone; keep it alive until done.
    _children.erase(_children.begin() + std::ptrdiff_t(index));
    if (_running && child->_running) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The link lasts through onExit and cleanup, so both can still use getParent and getScene. It
    // is cleared before the release because a child retained elsewhere must have no parent to be
    // added again.
    child->_parent = nullptr;
    child->release();
}

Scene* Node::getScene() const {
    for (const Node* node = this; node; node = node->_parent) {
        if (auto* scene = dynamic_cast<const Scene*>(node)) {
            return const_cast<Scene*>(scene);
        }
    }
    return nullptr;
}

void Node::onEnter() {
    // Set before any hook runs, so that a child added by a hook is entered by insertChild.
    _running = true;
    resume();
    // Copy: an enter hook may change the children.
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        // A hook may have removed this child, or removed and added it again, which already entered
        // it. The reference taken above keeps the pointer valid for this test.
        if (child->_parent == this && !child->_running) {
            child->onEnter();
        }
        child->release();
    }
    if (_onEnterCallback) {
        _onEnterCallback();
    }
}

void Node::onExit() {
    // Keep ourselves alive: the exit callback may remove this node from its parent.
    retain();
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        child->retain();
    }
    for (Node* child : children) {
        // The callback of an earlier sibling may have detached this child, and detachChild has
        // then exited it already.
        if (child->_running) {
            child->onExit();
        }
        child->release();
    }
    pause();
    _running = false;
    // Called once the subtree has stopped, so a callback that detaches this node does not
    // exit it a second time.
    if (_onExitCallback) {
        // The copy stays alive if the callback replaces itself through setOnExitCallback, which
        // would otherwise destroy the function while it runs.
        auto callback = _onExitCallback;
        callback();
    }
    release();
}

// Covers the whole subtree but leaves its links and running state alone. Running actions and keyed
// schedules retain their node, so one removed without cleanup can stay alive through them; they
// are paused by onExit and go on if it enters again.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    for (Node* child : _children) {
        child->cleanup();
    }
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!_transformDirty) {
        return _transform;
    }
    Point anchor = getAnchorPointInPoints();
    Point origin = _position;
    if (_ignoreAnchorPointForPosition) {
        origin += anchor;
    }
    // translate(origin) · rotate(clockwise) · skew · scale · translate(−anchor), written out:
    // this runs for every node every frame.
    AffineTransform linear = AffineTransform::scaling(_scaleX, _scaleY);
    if (_skewX != 0 || _skewY != 0) {
        AffineTransform skew{1, std::tan(_skewY * kDegToRad), std::tan(_skewX * kDegToRad), 1, 0, 0};
        linear = skew * linear;
    }
    if (_rotation != 0) {
        float r = _rotation * kDegToRad;
        float cr = std::cos(r);
        float sr = std::sin(r);
        // Clockwise with y up: at 90 degrees cr is 0 and sr is 1, so the point (1, 0) maps to (0,
        // -1).
        linear = AffineTransform{cr, -sr, sr, cr, 0, 0} * linear;
    }
    // Chosen so that the anchor lands on origin. Size 100 × 50, anchor 0.5, scale 2 and position
    // (200, 100) give anchor (50, 25) and a translation of (200 - 100, 100 - 50) = (100, 50); the
    // anchor then maps to (200, 100).
    linear.tx = origin.x - (linear.a * anchor.x + linear.c * anchor.y);
    linear.ty = origin.y - (linear.b * anchor.x + linear.d * anchor.y);
    _transform = linear;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) {
        // The parent goes on the left because the node's own transform applies first. The walk
        // ends at the topmost ancestor, so for a detached tree the result is relative to that
        // root's parent space.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    // For size 100 × 50 and anchor 0.5, the node-space point (50, 25) becomes (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    // Skips the children as well, so hiding a node hides its subtree whatever their own flags say.
    if (!_visible) {
        return;
    }
    AffineTransform transform = parentTransform * getNodeToParentTransform();
    const std::vector<Node*>& children = getChildren();
    std::size_t i = 0;
    // With children at z -1, 0 and 3, the first is drawn behind this node and the other two in
    // front. appendDrawnChildren has to split at the same place.
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i) {
        children[i]->visit(renderer, transform, parentFlags);
    }
    draw(renderer, transform, parentFlags);
    for (; i < children.size(); ++i) {
        children[i]->visit(renderer, transform, parentFlags);
    }
}

std::size_t Node::appendDrawnChildren(std::vector<Node*>& out) const {
    const std::vector<Node*>& children = Node::getChildren();
    const auto firstAbove = std::find_if(children.begin(), children.end(),
                                         [](const Node* child) { return child->_localZOrder >= 0; });
    out.insert(out.end(), children.begin(), children.end());
    // Counts only the nodes appended here, whatever out held before: children at z -2, -1 and 0
    // give 2.
    return std::size_t(firstAbove - children.begin());
}

Action* Node::runAction(Action* action) {
    SW_ASSERT(action != nullptr);
    // An action started before the node runs is added paused and waits for onEnter to resume it.
    // The schedule methods below pass the same flag.
    actionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}

void Node::stopActionWithTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    scheduler()->scheduleUpdate(this, 0, !_running);
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
    scheduler()->schedule(std::move(fn), this, 0, !_running, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    scheduler()->schedule(std::move(fn), this, interval, !_running, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(std::move(fn), this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    scheduler()->schedule(std::move(fn), this, 0, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pause() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
    eventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
    eventDispatcher()->resumeEventListenersForTarget(this);
}

} // namespace sw
