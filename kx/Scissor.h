#pragma once

#include "IntrusivePtr.h"
#include "NodeUtils.h"
#include "base/Macros.h"
#include "nodes/Node.h"
#include "nodes/ScissorClip.h"

#include <string>
#include <vector>

namespace sw {

class Renderer;

// Mixes clipping into an engine node class: children added through addChild go into a
// container that this node draws itself, after its own drawing and its unclipped children,
// clipped to the frame when clipping is on. The container's parent is this node, though it
// is not one of its children, so points, visibility and transforms of clipped children run
// through this node.
template <class T> class Scissor : public T {
public:
    void addChild(Node* child) override { into(child, child->getLocalZOrder()); }
    void addChild(Node* child, int localZOrder) override { into(child, localZOrder); }
    void addChild(Node* child, int localZOrder, int tag) override {
        child->setTag(tag);
        into(child, localZOrder);
    }
    void addChild(Node* child, int localZOrder, const std::string& name) override {
        child->setName(name);
        into(child, localZOrder);
    }

    virtual void addChildNotScissor(Node* child) { addChildNotScissor(child, child->getLocalZOrder()); }
    virtual void addChildNotScissor(Node* child, int localZOrder) {
        _redirect = false;
        this->addChild(child, localZOrder);
        _redirect = true;
    }
    virtual void addChildNotScissor(Node* child, int localZOrder, int tag) {
        child->setTag(tag);
        addChildNotScissor(child, localZOrder);
    }
    virtual void addChildNotScissor(Node* child, int localZOrder, const std::string& name) {
        child->setName(name);
        addChildNotScissor(child, localZOrder);
    }

    void removeChild(Node* child, bool cleanup = true) override {
        if (child && child->getParent() == _conteiner.ptr()) {
            _conteiner->removeChild(child, cleanup);
        } else {
            T::removeChild(child, cleanup);
        }
    }

    // The clipped children. The engine's own handling of this node (drawing, entering and
    // leaving the scene, input order) still walks the node's real children.
    const std::vector<Node*>& getChildren() const override {
        return _ownChildren ? T::getChildren() : _conteiner->getChildren();
    }
    std::size_t getChildrenCount() const override {
        return _ownChildren ? T::getChildrenCount() : _conteiner->getChildrenCount();
    }
    Node* getContainer() const { return _conteiner; }

    void setScissorRect(const Rect& rect) { setScissorRect(rect.origin, rect.size); }
    void setScissorRect(const Point& origin, const Size& size) {
        _frame = Rect(origin, size);
        SW_ASSERT(_frame.size.width >= 0);
        SW_ASSERT(_frame.size.height >= 0);
        _conteiner->setContentSize(size);
    }
    const Rect& getScissorRect() const { return _frame; }
    void setScissorEnabled(bool on) { _scissorEnabled = on; }
    bool isScissorEnabled() const { return _scissorEnabled; }

    // `point` in this node's space: strictly inside the frame, this node and its ancestors
    // visible.
    bool checkTouchInScissorArea(const Point& point) const {
        return checkPointInNode(_conteiner, point - _frame.origin);
    }

    void onEnter() override {
        withOwnChildren([this] { T::onEnter(); });
        if (!_conteiner->isRunning()) {
            _conteiner->onEnter();
        }
    }
    void onExit() override {
        // The container leaves first, so an exit callback of this node finds it stopped.
        if (_conteiner->isRunning()) {
            _conteiner->onExit();
        }
        withOwnChildren([this] { T::onExit(); });
    }
    void cleanup() override {
        T::cleanup();
        _conteiner->cleanup();
    }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override {
        if (!this->isVisible()) {
            return;
        }
        withOwnChildren([&] { T::visit(renderer, parentTransform, parentFlags); });
        const AffineTransform transform = parentTransform * this->getNodeToParentTransform();
        if (!_scissorEnabled) {
            _conteiner->visit(renderer, transform, parentFlags);
            return;
        }
        SW_ASSERT(check_null_rotate());
        const float z = this->getGlobalZOrder();
        _clipper.queueBegin(renderer, z, scissorBoxInWorld(transform, _frame));
        _conteiner->visit(renderer, transform, parentFlags);
        _clipper.queueEnd(renderer, z);
    }

    // The unclipped children as the engine node draws them, then the container on top.
    std::size_t appendDrawnChildren(std::vector<Node*>& out) const override {
        const std::size_t below = T::appendDrawnChildren(out);
        out.push_back(_conteiner.ptr());
        return below;
    }

    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        T::updateDisplayedOpacity(parentOpacity);
        _conteiner->updateDisplayedOpacity(this->isCascadeOpacityEnabled() ? this->getDisplayedOpacity()
                                                                           : 255);
    }
    void setCascadeOpacityEnabled(bool enabled) override {
        T::setCascadeOpacityEnabled(enabled);
        _conteiner->updateDisplayedOpacity(enabled ? this->getDisplayedOpacity() : 255);
    }
    void updateDisplayedColor(const Color3B& parentColor) override {
        T::updateDisplayedColor(parentColor);
        _conteiner->updateDisplayedColor(this->isCascadeColorEnabled() ? this->getDisplayedColor()
                                                                       : Color3B::WHITE);
    }
    void setCascadeColorEnabled(bool enabled) override {
        T::setCascadeColorEnabled(enabled);
        _conteiner->updateDisplayedColor(enabled ? this->getDisplayedColor() : Color3B::WHITE);
    }

protected:
    Scissor() : _conteiner(Node::create()) {
        _conteiner->setParent(this);
        _conteiner->setCascadeOpacityEnabled(true);
        _conteiner->setCascadeColorEnabled(true);
        T::setCascadeOpacityEnabled(true);
        T::setCascadeColorEnabled(true);
    }
    ~Scissor() override { _conteiner->setParent(nullptr); }

    // Clipping follows the axis-aligned scissor box, which a rotation would not match.
    bool check_null_rotate() const {
        for (const Node* node = this; node; node = node->getParent()) {
            if (node->getRotation() != 0) {
                return false;
            }
        }
        return true;
    }

    IntrusivePtr<Node> _conteiner;
    Rect _frame;
    bool _scissorEnabled = false;
    bool _redirect = true;
    ScissorClipper _clipper;

private:
    void into(Node* child, int localZOrder) {
        if (_redirect) {
            _conteiner->addChild(child, localZOrder);
        } else {
            T::addChild(child, localZOrder);
        }
    }

    template <class Fn> void withOwnChildren(const Fn& fn) {
        const bool outer = _ownChildren;
        _ownChildren = true;
        fn();
        _ownChildren = outer;
    }

    bool _ownChildren = false;
};

} // namespace sw
