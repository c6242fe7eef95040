#pragma once

// Header-only: the events suite shares it.

#include "kx/nodeext/NoteEvent.h"
#include "kx/properties/LoaderFixture.h"

namespace sw::test {

// The loader fixture with the "note" event booked and its notes cleared around each test.
class NodeExtTest : public LoaderTest {
protected:
    void SetUp() override {
        bookNoteEvent();
        LoaderTest::SetUp();
    }

    void TearDown() override {
        NoteEvent::notes().clear();
        LoaderTest::TearDown();
    }

    static const std::vector<std::string>& notes() { return NoteEvent::notes(); }
};

} // namespace sw::test
