/*
 * Builds objects by type name through the shared factory and checks the lookup, the conversion to
 * the type asked for, and how many references remain after a failed build. All tests use the same
 * factory, and booking a name twice is fatal, so a test that books a type uses a name of its own.
 * Engine nodes stay in the autorelease pool until it is drained, so tests drain it where such
 * nodes were made.
 */
#include "ObjectFactory.h"

#include "base/AutoreleasePool.h"
#include "nodes/Layer.h"
#include "nodes/Node.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// A framework-style class: create/init, not autoreleased, not a node.
class ProbeEvent : public Ref {
public:
    using Pointer = IntrusivePtr<ProbeEvent>;
    static Pointer create() { return makeAndInit<ProbeEvent>(); }
    bool init() { return true; }
};

// Stands for an object that was allocated but refuses to initialise, so create() has nothing to
// return.
class RefusingNode : public Node {
public:
    static IntrusivePtr<RefusingNode> create() { return makeAndInit<RefusingNode>(); }
    bool init() override { return false; }
};

// Created with a pointer argument that the factory leaves null.
class PointerNode : public Node {
public:
    static PointerNode* create(Node* source) {
        auto* node = new PointerNode();
        node->source = source;
        node->createdWithPointer = true;
        // The pool takes over the first reference, so a test that builds one of these has to drain
        // the pool to get rid of it.
        node->autorelease();
        return node;
    }
    // Starts as a non-null address that is not dereferenced, so a null found later proves that
    // create() stored its argument.
    Node* source = reinterpret_cast<Node*>(1);
    bool createdWithPointer = false;
};

Factory& factory() {
    return Singlton<Factory>::shared();
}

TEST(Factory, BuildsTheEngineTypesItBooksItself) {
    EXPECT_NE(factory().build<Node>("node"), nullptr);
    auto layer = factory().build("layer");
    EXPECT_NE(dynamic_cast<Layer*>(layer.ptr()), nullptr);
    // Nodes left in the pool would be freed by a later test's drain and lower the count which that
    // test compares.
    AutoreleasePool::instance().drain();
}

TEST(Factory, NamesAreCaseSensitiveAndUnknownOnesAreLogged) {
    for (const char* name : {"Node", "NODE", "sprite_", "", "Sprite"}) {
        SCOPED_TRACE(name);
        test::LogCapture log;
        EXPECT_EQ(factory().build(name), nullptr);
        EXPECT_TRUE(log.contains("Factory say: type [" + std::string(name) + "] not registred"));
        EXPECT_TRUE(log.contains("isreg"));
    }
}

// The object is no Node, so the build gives null and has to release it with no drain needed. Asked
// for by its right type, it comes back with the returned pointer as its only holder.
TEST(Factory, WrongKindReleasesTheObjectAtOnce) {
    factory().book<ProbeEvent>("probe_event");
    const long before = liveRefCount();
    EXPECT_EQ(factory().build<Node>("probe_event"), nullptr);
    EXPECT_EQ(liveRefCount(), before);

    auto event = factory().build<ProbeEvent>("probe_event");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getReferenceCount(), 1u);
}

TEST(Factory, WrongKindOfAnEngineNodeLeavesOnlyThePoolReference) {
    // Makes sure that the factory exists before the count is read, so its own objects do not count
    // if this test runs alone.
    Factory& booked = factory();
    const long before = liveRefCount();
    EXPECT_EQ(booked.build<Layer>("node"), nullptr);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(liveRefCount(), before);
}

TEST(Factory, FailedInitBuildsNothing) {
    factory().book<RefusingNode>("refusing_node");
    const long before = liveRefCount();
    EXPECT_EQ(factory().build("refusing_node"), nullptr);
    EXPECT_EQ(liveRefCount(), before);
}

TEST(Factory, BookPointerCreatesWithANullArgument) {
    factory().book_pointer<PointerNode>("pointer_node");
    auto node = factory().build<PointerNode>("pointer_node");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->createdWithPointer);
    EXPECT_EQ(node->source, nullptr);
    AutoreleasePool::instance().drain();
}

// The engine's own names "node" and "layer" are already booked. The expected text is a regular
// expression, hence the escaped parentheses, and the two booking methods print their condition
// with different spacing.
TEST(FactoryDeathTest, BookingANameTwiceIsAProgrammingError) {
    EXPECT_DEATH(factory().book<Node>("node"), "m_objects.find\\(key\\) == m_objects.end\\(\\)");
    EXPECT_DEATH(factory().book_pointer<PointerNode>("layer"),
                 "m_objects.find\\( key \\) == m_objects.end\\(\\)");
}

} // namespace
} // namespace sw
