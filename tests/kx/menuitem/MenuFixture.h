#pragma once

// Header-only: the scroll-menu, pixel and cooldown suites share it.

#include "AudioEngine.h"
#include "ObjectFactory.h"
#include "base/Ref.h"
#include "kx/language/LanguageFixture.h"
#include "nodes/Scene.h"
#include "support/EngineTest.h"
#include "support/FixtureFiles.h"
#include "system/AudioPlayer.h"
#include "system/RecordingAudioBackend.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace sw::test {

// A headless engine over a temporary resource root with an English and a "Russian" pack,
// the recording audio backend, and a check that nothing made in the test outlives it.
class MenuTest : public EngineTest {
protected:
    MenuTest() { _checkLeaks = true; }

    void SetUp() override {
        Factory::shared(); // its type table lives for the process
        EngineTest::SetUp();
        _root.attach();
        _root.writePacks({{"id", {"en", "ru"}}, {"play", {"Play", "Igrat"}}, {"shop", {"Shop", "Lavka"}}});
        _root.writeSettings("default=\"en\"");
        _root.reload();
    }

    // A solid PNG under the resource root; returns `relative`.
    std::string writePng(const std::string& relative, int w, int h,
                         Color4B fill = {255, 255, 255, 255}) const {
        return test::writePng(_root.dir().path() + "content/", relative, w, h, fill);
    }

    std::string write(const std::string& relative, const std::string& contents) const {
        _root.dir().write("content/" + relative, contents);
        return relative;
    }

    std::string writeBlockFont(const std::string& fnt) const {
        return test::writeBlockFont(_root.dir().path() + "content/", fnt);
    }

    // The effects played so far, as paths relative to the resource root.
    std::vector<std::string> playedEffects() const {
        const std::string root = _root.dir().path() + "content/";
        std::vector<std::string> paths;
        auto& backend = static_cast<RecordingAudioBackend&>(AudioPlayer::instance().backend());
        for (const AudioCall& call : backend.calls()) {
            if (call.op == AudioOp::PlayEffect) {
                paths.push_back(call.path.starts_with(root) ? call.path.substr(root.size()) : call.path);
            }
        }
        return paths;
    }

    LanguageRoot _root;
};

} // namespace sw::test
