#pragma once

// Header-only: the loader suite shares it.

#include "ObjectFactory.h"
#include "engine/nodes/DrawFixture.h"
#include "kx/properties/FakeNodes.h"
#include "loadxml/xmlHooks.h"
#include "loadxml/xmlLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace sw::test {

// A headless engine with a temporary resource root, an empty macro table, the default
// hooks and the fake node kinds booked with the factory. Documents stay cached for the
// whole process, so each test names its files after itself (see file()).
class LoaderTest : public DrawTest {
protected:
    void SetUp() override {
        // Creators made by the factory live for the process; make them before the leak count.
        bookFakeNodes();
        DrawTest::SetUp();
    }

    // "ini/<suite>/<test>/<name>": unique to this test.
    static std::string file(const std::string& name) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info->name();
        for (char& c : test) {
            if (c == '/') {
                c = '_';
            }
        }
        return std::string("ini/") + info->test_suite_name() + "/" + test + "/" + name;
    }

    // Writes a document under file(name) and returns its path.
    std::string writeXml(const std::string& name, const std::string& contents) const {
        return write(file(name), contents);
    }

    static IntrusivePtr<Node> build(const std::string& type) {
        return Singlton<Factory>::shared().build<Node>(type);
    }
};

} // namespace sw::test
