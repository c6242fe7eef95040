#pragma once

#include "base/AffineTransform.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sw {

class Action;
class Renderer;
class Scene;

// "No tag": the default tag of every node and action.
inline constexpr int kInvalidTag = -1;

// Element of the scene graph. Position is in the parent's space; the anchor point (a
// fraction of the content size) sits at the position unless the node ignores the anchor
// for positioning (scenes, layers and menus do: their origin is their lower-left corner).
// Rotation is in degrees, clockwise; y points up.
class Node : public Ref {
public:
    // Autoreleased, like every parameterless engine create().
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // Geometry.
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Point(x, _position.y)); }
    void setPositionY(float y) { setPosition(Point(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return _anchorPoint; }
    Point getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
    void setScaleY(float scaleY) { setScale(_scaleX, scaleY); }
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // Opacity and colour cascade: displayed = own × parent's displayed / 255 when the parent
    // cascades.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // Drawing order among siblings; equal values keep the order in which they were added.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Order of the whole frame's draw queue; equal values keep the visiting order.
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }

    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // Tree. The form without z uses the child's own local z-order.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Children in drawing order.
    virtual const std::vector<Node*>& getChildren() const;
    virtual std::size_t getChildrenCount() const;
    Node* getParent() const { return _parent; }
    // Sets the parent link only; does not make this a child of `parent`.
    virtual void setParent(Node* parent) { _parent = parent; }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;

    // Cleanup stops every action and schedule of the removed subtree.
    virtual void removeFromParent(bool cleanup = true);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);

    // The nearest scene ancestor (or this node, if it is one); null when detached.
    Scene* getScene() const;

    // Lifecycle. Enter marks the subtree running and resumes its actions, schedules and
    // event listeners; exit pauses them.
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return _running; }
    void setOnEnterCallback(std::function<void()> fn) { _onEnterCallback = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { _onExitCallback = std::move(fn); }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }

    // Called every frame once scheduleUpdate() was called (dt already time-scaled).
    virtual void update(float dt) {}

    // Transforms and conversions. World = design space of the running scene.
    virtual AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // The same, relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // The content rectangle in the parent's space, as an axis-aligned box.
    Rect getBoundingBox() const;

    // Drawing: visit sorts the children, visits those with negative z, draws itself, then
    // visits the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    // Appends what visit() draws besides this node itself, in drawing order, and returns how
    // many of those come before it. Input walks this to find what lies on top; a node whose
    // visit() draws more than its children overrides it.
    virtual std::size_t appendDrawnChildren(std::vector<Node*>& out) const;
    virtual void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {}

    // Actions. The target is retained while its actions run.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    // Stops one action with this tag per call.
    void stopActionWithTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Schedules. Keyed callbacks retain this node until they are unscheduled.
    void scheduleUpdate();
    void unscheduleUpdate();
    void schedule(std::function<void(float)> fn, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Pauses or resumes this node's actions, schedules and listeners (not the children's).
    void pause();
    void resume();

protected:
    Node();

    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void markTransformDirty() { _transformDirty = true; }

    Point _position;
    Point _anchorPoint;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1;
    float _scaleY = 1;
    float _rotation = 0;
    float _skewX = 0;
    float _skewY = 0;
    Size _contentSize;
    bool _visible = true;

    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    Color3B _realColor;
    Color3B _displayedColor;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;

    int _localZOrder = 0;
    float _globalZOrder = 0;
    std::string _name;
    int _tag = kInvalidTag;

    mutable std::vector<Node*> _children;
    mutable bool _childrenNeedSort = false;
    Node* _parent = nullptr;
    // Position among siblings with equal z: the order in which children were added.
    uint64_t _orderOfArrival = 0;

    bool _running = false;
    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;

    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;
};

} // namespace sw
