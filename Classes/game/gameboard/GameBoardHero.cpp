#include "game/gameboard/GameBoard.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "game/BattleHost.h"
#include "game/unit/Hero.h"

#include <limits>

namespace sw {

namespace {

const std::string kHeroDirectory = "ini/units/hero/";
const std::string kHeroFile = "my_myhero.xml";
const std::string kPostName = "base_point";

// What the route test reports when no segment of a route is beside the point; it also stands
// when the level has no earth route at all, so the first post is taken then.
constexpr float kNoDistance = 1e37f;
constexpr float kSearchDistance = 1e8f;

} // namespace

Unit* GameBoard::createHero() {
    BattleHost* battle = BattleHost::current();
    if (!battle || _hero) {
        return _hero.ptr();
    }
    Node* post = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const IntrusivePtr<Node>& decoration : battle->getDecorations(kPostName)) {
        Node* decor = decoration.ptr();
        if (!SW_CONTENT_ERROR_AT(decor, _levelFile, "decorations/" + kPostName)) {
            continue;
        }
        float distance = kNoDistance;
        checkPointOnRoute(decor->getPosition(), kSearchDistance, UnitLayer::earth, &distance);
        if (!post || distance < best) {
            post = decor;
            best = distance;
        }
    }
    if (!post) {
        return nullptr;
    }

    Hero::Pointer hero = Hero::create(kHeroDirectory, kHeroFile);
    if (!hero) {
        log("GameBoard: no hero can be made from [%s%s] for [%s]; the battle goes on without one",
            kHeroDirectory.c_str(), kHeroFile.c_str(), _levelFile.c_str());
        return nullptr;
    }
    const Point position = post->getPosition();
    hero->setPosition(position);
    // moveTo leaves the base alone when the post is off every lane: the hero still guards it.
    hero->setBasePosition(position);
    hero->moveTo(position, _routes);
    _hero = hero;
    addUnit(*hero);
    battle->onCreateUnit(*hero);
    return _hero.ptr();
}

} // namespace sw
