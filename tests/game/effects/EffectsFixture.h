#pragma once

// Header-only so the pixel suite shares it.

#include "GameReset.h"
#include "ImageManager.h"
#include "game/effects/ShootsEffects.h"
#include "game/gameboard/GameBoard.h"
#include "game/unit/Unit.h"
#include "media/SpriteFrame.h"
#include "media/Texture.h"
#include "nodes/Scene.h"
#include "support/EngineTest.h"
#include "support/FixtureFiles.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/battle/RecordingBattleHost.h"
#include "system/FileUtils.h"
#include "system/Random.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// The recording battle that also shows the shot effects it is asked for, as the battle hosts do.
class EffectsHost : public RecordingBattleHost {
public:
    void createEffect(Unit& shooter, Unit& target, const std::string& effect) override {
        RecordingBattleHost::createEffect(shooter, target, effect);
        createShootsEffects(*this, shooter, target, effect);
    }
};

// A battle whose objects node sits in the running scene, over a resource root of the test's own
// with the plain square; units are bare nodes placed among the objects. Sheets of solid frames
// stand in for the pack's art.
class EffectsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils::instance().setResourceRoot(_root.path());
        writePng(_root.path(), "images/my_mysquare.png", 1, 1);
        _host = std::make_unique<EffectsHost>();
        runningScene()->addChild(_host->getObjects());
        seedRandomness(11);
    }

    void TearDown() override {
        _host->getObjects()->removeFromParent();
        _host.reset();
        EngineTest::TearDown();
    }

    void resetProcess() override { resetGame(); }

    Node& objects() const { return *_host->getObjects(); }

    Unit::Pointer unit(const std::string& name, const Point& position) const {
        Unit::Pointer made = makeAndInit<Unit>();
        made->setName(name);
        made->setPosition(position);
        objects().addChild(made.ptr());
        return made;
    }

    // A sheet `stem`.png/.plist of w × h frames in one row, all of one colour, registered
    // under `atlas`.
    void sheet(const std::string& atlas, const std::vector<std::string>& frames, int w, int h,
               Color4B colour = {255, 255, 255, 255}) const {
        const std::string stem = "images/" + atlas;
        writePng(_root.path(), stem + ".png", int(w * frames.size()), h, colour);
        std::string xml = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (std::size_t i = 0; i < frames.size(); ++i) {
            xml += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{" + std::to_string(w * i) +
                   ",0},{" + std::to_string(w) + "," + std::to_string(h) + "}}</string></dict>";
        }
        _root.write(stem + ".plist", xml + "</dict></dict></plist>");
        ImageManager::shared().load_plist(stem + ".plist", atlas);
    }

    // Frame names without their atlas.
    static std::vector<std::string> numbered(const std::string& prefix, int from, int to,
                                             const std::string& suffix = ".png") {
        std::vector<std::string> names;
        for (int i = from; i <= to; ++i) {
            names.push_back(prefix + std::to_string(i) + suffix);
        }
        return names;
    }

    void splashSheet(Color4B colour = {255, 255, 255, 255}) const {
        std::vector<std::string> names;
        for (int i = 1; i <= 11; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "splash1_%04d.png", i);
            names.emplace_back(name);
        }
        sheet("splash", names, 16, 16, colour);
    }

    void lightingSheet(int width = 40, Color4B colour = {255, 255, 255, 255}) const {
        std::vector<std::string> names = numbered("s", 1, 5);
        for (int i = 1; i <= 12; ++i) {
            if (i != 8) {
                names.push_back(std::to_string(i) + ".png");
            }
        }
        sheet("tesla_lighting", names, width, 8, colour);
    }

    void iceSheet(Color4B colour = {255, 255, 255, 255}) const {
        sheet("gameother", numbered("ice", 1, 3), 48, 32, colour);
    }

    // `seconds` of battle in frames of `dt`.
    void advance(float seconds, float dt = 0.05f) { step(int(std::lround(seconds / dt)), dt); }

    // The nodes among the objects that are not units, in drawing order.
    std::vector<Node*> effects() const {
        std::vector<Node*> found;
        for (Node* child : objects().getChildren()) {
            if (!dynamic_cast<Unit*>(child)) {
                found.push_back(child);
            }
        }
        return found;
    }

    // A straight earth, sea or sky route along y = `y` from x 0 to 2000.
    void route(UnitLayer layer, float y) const {
        GameBoard::Routes routes = _host->getGameBoard().getCreepsRoutes();
        TripleRoute lane;
        lane.type = layer;
        lane.main = {RoutePoint(Point(0, y)), RoutePoint(Point(2000, y))};
        routes.push_back(lane);
        _host->getGameBoard().setCreepsRoutes(routes);
    }

    TempDir _root;
    std::unique_ptr<EffectsHost> _host;
};

} // namespace sw::test
