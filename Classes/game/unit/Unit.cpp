/*
 * Joins a state machine, a mover, combat effects and skills into one unit on the board. init reads
 * the description through setProperty and loadXmlEntity, then lays database values over it and
 * equipment factors over those. Each frame update drives the machine, the effects and the skills,
 * while the mover reports back through on_mover, which places the unit and picks its facing
 * events. Damage from hits and over time meets in setCurrentHealth, which updates the bar, credits
 * the kill and tells the observers. The on_ methods mostly run event lists named in the content.
 */
#include "game/unit/Unit.h"

#include "AudioEngine.h"
#include "ParamCollection.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"
#include "game/DataBase.h"
#include "game/unit/Bullet.h"
#include "game/unit/UnitHost.h"
#include "loadxml/xmlLoader.h"
#include "support/UnitEquipment/TowerEquipment.h"
#include "support/UserData.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sw {

namespace {

// An array and not a pointer, so that sizeof gives the length of the prefix.
constexpr char kPushEvent[] = "push_event:";

// "a" and "b.xml" give "a/b.xml", and "a/" gets no second slash. An empty directory adds none
// either, since a leading slash would make the path absolute.
std::string joined(const std::string& directory, const std::string& file) {
    if (directory.empty() || directory.back() == '/') {
        return directory + file;
    }
    return directory + "/" + file;
}

// A float taken as an int, saturated at the int range and 0 for NaN: content can put a unit far
// off the board (a huge velocity or route point), where a plain conversion is undefined.
int saturatedInt(float value) {
    // Tested first: every comparison with NaN is false, so it would fall through to the cast.
    if (std::isnan(value)) {
        return 0;
    }
    // The bound is 2^31, which a float holds exactly; the largest int, one less, it cannot hold.
    if (value >= 2147483648.f) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

} // namespace

Unit::Pointer Unit::create(const std::string& directory, const std::string& file, Unit* previous) {
    return makeAndInit<Unit>(directory, file, previous);
}

Unit::Unit() : _effect(this) {}

Unit::~Unit() {
    // A looped sound plays until it is stopped by its id, and the id is lost with the unit.
    stopAllLoopedSounds();
}

bool Unit::init(const std::string& directory, const std::string& file) {
    return init(directory, file, nullptr);
}

bool Unit::init(const std::string& directory, const std::string& file, Unit* previous) {
    if (!init() || !MachineUnit::init()) {
        return false;
    }
    // Hidden until setCurrentHealth finds the unit wounded. Every later use allows for a null
    // indicator.
    _indicator = IndicatorNode::create();
    if (_indicator) {
        _indicator->setVisible(false);
        addChild(_indicator.ptr());
    }

    // Set before the load, because setProperty and loadXmlEntity name this file in their
    // diagnostics.
    _file = joined(directory, file);
    setContentFile(_file);
    // The document is tested up front, since the load below hands back nothing that is checked
    // here.
    const auto document = xmlLoader::getDoc(_file);
    const bool descriptionReadable = document && document->document_element();
    if (!SW_CONTENT_ERROR_AT(descriptionReadable, _file, "")) {
        log("Unit: no unit description can be read from [%s]", _file.c_str());
        return false;
    }
    NodeExt::load(directory, file);

    // Follows the load, because the description can change the name the upgrade level is looked up
    // by.
    setMaxLevelForLevel(UserData::shared().tower_upgradeLevel(getName()));
    // The callbacks hold a plain this: the mover is part of the unit, and a counted pointer here
    // would keep the unit alive for good.
    _mover.setOnChangePosition([this](const Point& position) { on_mover(position); });
    _mover.setOnFinish([this] { on_movefinish(); });
    _mover.setTrigerNotifier([this](const std::string& text) { trigger(text); });
    // The order matters: rows replace the description's values and equipment multiplies what is
    // there, so the other way round the factors would be overwritten.
    applyParamsFromBase();
    applyEquipment();

    if (previous) {
        setTimer(previous->getTimer());
        // Counted up one by one so the frag level events run again on the new unit: 160 frags
        // carried over run fraglevel_1 and fraglevel_2.
        for (unsigned i = 0; i < previous->getFrags(); ++i) {
            incFrag();
        }
    }
    return true;
}

void Unit::load(const pugi::xml_node& element) {
    NodeExt::load(element);
    // The start state's entry actions run once everything they may use is loaded.
    if (current_state()) {
        start(getCurrentStateId());
    }
}

// Returns true for a name handled here, even if its value was reported as bad; other names go to
// the base class.
bool Unit::setProperty(const std::string& name, const std::string& value) {
    if (name == "radius") {
        setRadius(strToFloat(value));
    } else if (name == "health") {
        // _defaultHealth is the base that setRate scales, and _currentHealth is what damage
        // lowers. They are written directly, so neither the bar nor the observers hear of it.
        _defaultHealth = _health = _currentHealth = strToFloat(value);
    } else if (name == "velocity") {
        _mover.setVelocity(strToFloat(value));
        // applyVelocityRate rebuilds the velocity from the default every frame, so a value set
        // only as the velocity would be lost.
        _mover.setDefaultVelocity(strToFloat(value));
    } else if (name == "unittype") {
        _type = strToUnitType(value);
    } else if (name == "effect_on_shoot") {
        _effectOnShoot = value;
    } else if (name == "level") {
        _level = strToInt(value);
    } else if (name == "maxlevel") {
        _maxLevel = strToInt(value);
    } else if (name == "damagebysector") {
        _damageBySector = strToBool(value);
    } else if (name == "sectorangle") {
        _sectorAngle = strToFloat(value);
    } else if (name == "maxtargets") {
        // Clamped before the cast, as -1 would become the largest unsigned number and lift the
        // limit.
        _maxTargets = static_cast<unsigned>(std::max(0, strToInt(value)));
    } else if (name == "unitlayer") {
        _unitLayer = value.empty() ? UnitLayer::any : strToUnitLayer(value);
    } else if (name == "sound_onmove") {
        _soundMove = xmlLoader::macros::parse(value);
    } else if (name == "lifecost") {
        _lifeCost = strToInt(value);
    } else if (name == "allowtargets") {
        std::vector<std::string> pieces;
        split(pieces, value, ',');
        // A later value replaces the list instead of adding to it.
        _allowTargets.clear();
        for (const std::string& piece : pieces) {
            _allowTargets.push_back(strToUnitLayer(piece));
        }
    } else if (name == "bullet") {
        _bullet = value;
    } else if (name == "bullet_params") {
        _bulletParams.parse(value, _file);
    } else if (name == "additionalZorder") {
        _additionalZ = strToInt(value);
    } else if (name == "fsm.push_event") {
        // The name is tested before event() looks it up; an unknown one is reported and nothing is
        // pushed.
        if (is_exist_event(value)) {
            push_event(event(value).get_name());
        } else {
            SW_CONTENT_ERROR_AT(is_exist_event(value), _file, "fsm.push_event");
        }
    } else if (name == "fsm.state_move.alwaysmove") {
        setAlwaysMove(strToBool(value));
    } else if (name == "pairunitname") {
        _pairUnitName = value;
    } else if (name == "name2") {
        // The upgrade level, the database row and the equipment are all looked up by this name
        // after the load.
        setName(value);
    } else {
        return NodeExt::setProperty(name, value);
    }
    return true;
}

bool Unit::loadXmlEntity(const std::string& name, const pugi::xml_node& element) {
    if (name == "machine_unit") {
        MachineExt::load(element);
    } else if (name == "effects") {
        _effect.load(element);
    } else if (name == "mover") {
        _mover.load(element, _file);
    } else if (name == "extraproperties") {
        _extra.load(element);
    } else if (name == "skills") {
        SkillRegistry::load(element, _skills, _file);
    } else {
        return NodeExt::loadXmlEntity(name, element);
    }
    return true;
}

// Units of other types keep the values of their description.
void Unit::applyParamsFromBase() {
    if (_type == UnitType::tower) {
        applyTowerRow();
    } else if (_type == UnitType::creep) {
        applyCreepRow();
    }
}

void Unit::applyTowerRow() {
    const DataBase& db = DataBase::shared();
    const std::string& name = getName();
    // Rows count from 0 and levels from 1; a level of 0 would wrap to a huge index.
    if (!db.isExist(name) || _level < 1) {
        return;
    }
    const unsigned index = static_cast<unsigned>(_level - 1);
    // A cell that doesn't exist leaves the description's value in place, so a table may fill only
    // some columns.
    auto column = [&](const char* field, auto apply) {
        if (db.isExist(name, field, index)) {
            apply(db.get<float>(name, field, index));
        }
    };
    column("fightdelay", [this](float v) { setShotDelay(v); });
    // Read as an int, which column() can't do. Both the size and the shots left are set, so the
    // first volley is a full one.
    if (db.isExist(name, "charge_volume", index)) {
        const int volley = db.get<int>(name, "charge_volume", index);
        setVolleySize(volley);
        setShotsLeft(volley);
    }
    column("charging", [this](float v) { setChargingDuration(v); });
    column("radius", [this](float v) { setRadius(v); });
    column("damage", [this](float v) { _effect.setDamage(v); });
    column("electroRate", [this](float v) { _effect.setElectroRate(v); });
    column("electroTime", [this](float v) { _effect.setElectroTime(v); });
    column("iceRate", [this](float v) { _effect.setIceRate(v); });
    column("iceTime", [this](float v) { _effect.setIceTime(v); });
    column("fireRate", [this](float v) { _effect.setFireRate(v); });
    column("fireTime", [this](float v) { _effect.setFireTime(v); });
    column("velocityRate", [this](float v) { _effect.setVelocityRate(v); });
    column("velocityTime", [this](float v) { _effect.setVelocityTime(v); });
}

// The checks are spelled as the content author finds them in the log. On the first that
// fails the description's five values stay.
bool Unit::applyCreepRow() {
    const DataBase& db = DataBase::shared();
    const std::string& name = getName();
    // Hands the condition back, so the caller can report and leave in one step.
    auto check = [&](bool holds, const std::string& text) {
        if (!holds) {
            contentErrorAt(__FILE__, __LINE__, text.c_str(), _file, "");
        }
        return holds;
    };
    // clang-format off
    if (!check(db.isExist("creeps", name, 0), "db.isExist( \"creeps\", name, 0 )")) {
        return false;
    }
    // The column named after the unit holds, in its first cell, the row for the other columns: a 3
    // there means health, armor and the rest come from index 3.
    const int row = db.get<int>("creeps", name, 0);
    if (!check(row >= 0, "index >= 0")) {
        return false;
    }
    const unsigned index = static_cast<unsigned>(row);
    // All five cells are tested before the first is used, so a unit never mixes row values with
    // the description's.
    for (const char* field : {"health", "armor", "electroResist", "velocity", "lifecost"}) {
        if (!check(db.isExist("creeps", field, index),
                   std::string("db.isExist( \"creeps\", \"") + field + "\", index )")) {
            return false;
        }
    }
    // clang-format on
    const float health = db.get<float>("creeps", "health", index);
    _defaultHealth = _health = _currentHealth = health;
    _effect.setArmor(db.get<float>("creeps", "armor", index));
    _effect.setElectroResist(db.get<float>("creeps", "electroResist", index));
    const float velocity = db.get<float>("creeps", "velocity", index);
    _mover.setVelocity(velocity);
    _mover.setDefaultVelocity(velocity);
    // The table's cost replaces only a positive one; a creep described with 0 goes on costing
    // nothing.
    if (_lifeCost > 0) {
        _lifeCost = db.get<int>("creeps", "lifecost", index);
    }
    return true;
}

void Unit::applyEquipment() {
    // Equipment applies by unit name to every unit, creeps included; a name without gears gets
    // the catalogue's bases (neutral in the pack: crit 0, the rest 1).
    const std::string& name = getName();
    const TowerEquipment& equipment = TowerEquipment::shared();
    const float d = equipment.getDamage(name);
    const float r = equipment.getRadius(name);
    const float s = equipment.getRate(name);
    const float c = equipment.getCrit(name);
    const float v = equipment.getCritvalue(name);
    // The damage factor also scales the fire, ice and electro rates. The values are changed in
    // place, so a second call would apply every factor again.
    _effect.setDamage(_effect.getDamage() * d);
    _effect.setFireRate(_effect.getFireRate() * d);
    _effect.setIceRate(_effect.getIceRate() * d);
    _effect.setElectroRate(_effect.getElectroRate() * d);
    setRadius(getRadius() * r);
    // The rate divides both times: a rate of 2 turns a delay of 1 second into 0.5.
    setShotDelay(getShotDelay() / s);
    setChargingDuration(getChargingDuration() / s);
    // Crit is added while its value is multiplied, which is why their neutral bases are 0 and 1.
    _effect.setCrit(_effect.getCrit() + c);
    _effect.setCritvalue(_effect.getCritvalue() * v);
}

void Unit::setRadiusRate(float rate) {
    // Takes the old rate out before putting the new one in, so rates replace each other: radius
    // 100 at rate 1.5 is 150, and a change to 1.2 gives 150 / 1.5 * 1.2 = 120.
    _radius = _radius / _radiusRate * rate;
    _radiusRate = rate;
}

void Unit::update(float dt) {
    const FiniteState::Tag state = getCurrentStateId();
    // A moving unit gets its facing from its steps, and a dead one keeps the facing it had. The
    // state is the one the frame began with, read before the machine advances.
    if (state != state_move && state != state_death) {
        turn(dt);
    }
    MachineUnit::update(dt);
    _effect.update(dt);
    applyVelocityRate(dt);
    applyTimedDamage(dt);
    for (const auto& skill : _skills) {
        skill->update(dt, *this);
    }
}

void Unit::turn(float dt) {
    if (_targets.empty() || !_targets.front()) {
        return;
    }
    const Point direction = (_targets.front()->getPosition() - getPosition()).normalized();
    _mover.setDirection(direction);
    // setDirection only stores the angle; passing the unchanged position on runs the rotation
    // events for it.
    on_mover(getPosition());
}

void Unit::applyVelocityRate(float dt) {
    float factor = 1;
    if (_effect.getVelocityMoveTimeLeft() > 0) {
        // A negative rate would send the unit backwards, so it counts as a standstill.
        factor = std::max(0.f, _effect.getVelocityMoveRate());
    } else {
        _effect.setVelocityMoveRate(1);
    }
    // Always worked out from the default, so a slowdown doesn't pile up: 80 at rate 0.5 is 40 in
    // every frame, and 80 again once the time is over.
    _mover.setVelocity(_mover.getDefaultVelocity() * factor);
}

void Unit::applyTimedDamage(float dt) {
    float damage = 0;
    if (_effect.getExtendedDamageTimeLeft() > 0) {
        // The rate is per second: 10 over a frame of 0.05 takes 0.5. Clamping at 0 keeps a
        // negative rate from healing.
        damage = std::max(0.f, _effect.getExtendedDamageRate() * dt);
    } else {
        _effect.setExtendedDamageRate(0);
    }
    if (damage != 0) {
        // No damager is noted here, so a unit that dies of this is credited to whoever hit it
        // last.
        setCurrentHealth(_currentHealth - damage);
        on_damage(damage);
    }
}

void Unit::setCurrentHealth(float health) {
    const float old = _currentHealth;
    _currentHealth = health;
    const float maximum = _defaultHealth * _rate;
    if (_indicator) {
        // Dividing by 1 stands in for a maximum of 0.
        _indicator->setProgress(_currentHealth / (_health != 0 ? _health : 1));
        // Full health and death both hide the bar; it shows only in between.
        _indicator->setVisible(0 < _currentHealth && _currentHealth < maximum);
    }
    // Counts only the crossing to 0 or below: 5 to -3 credits a frag, a further hit on -3 does
    // not.
    if (old > 0 && _currentHealth <= 0 && _lastDamager) {
        // The damager may be this unit's only other owner; keep it while it counts.
        const Pointer damager = _lastDamager;
        damager->incFrag();
    }
    _observerHealth.pushevent(_currentHealth, maximum);
}

// Scaling also refills: a base of 100 at rate 1.5 sets both the current and the full health to
// 150, whatever damage was taken before.
void Unit::setRate(float rate) {
    _rate = rate;
    const float health = _defaultHealth * rate;
    setCurrentHealth(health);
    setHealth(health);
}

void Unit::incFrag() {
    ++_frags;
    // Tested for equality, so each event runs once, as the count passes its mark in steps of one.
    if (_frags == 50) {
        runEvent("fraglevel_1");
    } else if (_frags == 150) {
        runEvent("fraglevel_2");
    } else if (_frags == 300) {
        runEvent("fraglevel_3");
    }
}

void Unit::applyDamage(Unit* damager, float rate) {
    SW_ASSERT(damager);
    // Noted before the health changes, because setCurrentHealth credits the kill to the unit held
    // here.
    _lastDamager = damager;
    _effect.applyEffects(damager->getEffect());
    const float damage = _effect.computeDamage(damager->getEffect()) * rate;
    setCurrentHealth(_currentHealth - damage);
    // A hit worth 0 still notes the damager and passes on its effects, but doesn't count as damage
    // taken.
    if (damage != 0) {
        on_damage(damage);
    }
}

void Unit::applyDamageToTarget(Unit* target) {
    SW_ASSERT(target);
    // The sector hit is worked out from this unit alone; the target passed in plays no part.
    if (_damageBySector) {
        UnitHost::damageBySector(*this);
        return;
    }
    // The target is read again after the hit, which may drop the last other reference to it.
    const Pointer keep(target);
    target->applyDamage(this, 1);
    if (target->getCurrentHealth() <= 0) {
        incFrag();
    }
    UnitHost::effect(*this, *target, _effectOnShoot);
}

void Unit::on_shoot(int index) {
    if (_type == UnitType::bullet) {
        return;
    }
    // Both parts are fixed before the first event runs. Shot 2 at angle 90 runs on_shoot,
    // on_shoot2, on_shoot2_byangle90 and on_shoot_byangle90.
    const std::string shot = toStr(index);
    const std::string angle = toStr(_angle);
    runEvent("on_shoot");
    runEvent("on_shoot" + shot);
    runEvent("on_shoot" + shot + "_byangle" + angle);
    runEvent("on_shoot_byangle" + angle);
    // A hit may take a target off the list.
    const Targets targets = _targets;
    if (!_bullet.empty()) {
        // Rotation and offset depend on the facing, so one entry serves all bullets of this shot.
        const BulletParams::Entry launch = _bulletParams.get(static_cast<int>(_mover.getCurrentAngle()));
        for (const Pointer& target : targets) {
            if (!target) {
                continue;
            }
            const Bullet::Pointer bullet = Bullet::create(_bullet, this, target.ptr(), float(launch.rotation),
                                                          getPosition() + launch.offset);
            if (!bullet) {
                continue;
            }
            // on_shoot returns at once for the bullet type; with the tower type this guard doesn't
            // hold.
            bullet->setType(UnitType::tower);
            bullet->setLevel(getLevel());
            UnitHost::add(*bullet);
        }
        // With a bullet set, the shot itself deals no damage here.
        return;
    }
    for (const Pointer& target : targets) {
        applyDamageToTarget(target.ptr());
    }
}

void Unit::on_sleep(float) {
    runEvent("on_sleep");
}

void Unit::on_cocking(float) {
    runEvent("on_cocking");
}

void Unit::on_relaxation(float) {
    runEvent("on_relaxation");
}

void Unit::on_readyfire(float) {
    runEvent("on_readyfire");
}

void Unit::on_charging(float) {
    runEvent("on_charging");
}

void Unit::on_waittarget(float) {
    runEvent("on_waittarget");
    // Picks one of the allowed facings at random, for example on_waittarget_90, or on_waittarget_0
    // if none are allowed.
    runEvent("on_waittarget_" + toStr(int(_mover.getRandomAngle())));
    move();
}

void Unit::on_move() {
    // No real angle is -1, so the next on_mover runs the rotation events even if the facing is the
    // same as before.
    _angle = -1;
    if (_currentHealth <= 0) {
        return;
    }
    runEvent("on_move");
    // A unit whose route is used up stays finished, so the board takes it off as arrived.
    if (!_mover.getRoute().empty()) {
        _moveFinished = false;
    }
    // "move" can be entered again without passing "stop"; a second loop would never stop.
    if (!_soundMove.empty() && _soundId == -1) {
        _soundId = AudioEngine::shared().playEffect(_soundMove, true);
    }
}

void Unit::on_stop() {
    if (_currentHealth > 0) {
        // A dead unit skips the event, but its sound is still stopped below.
        runEvent("on_stop");
    }
    stopAllLoopedSounds();
    _angle = -1;
}

void Unit::on_movefinish() {
    stop();
    // Stays set until on_move finds a route with points left.
    _moveFinished = true;
}

void Unit::move_update(float dt) {
    _mover.update(dt);
}

void Unit::on_die() {
    // Comes before the guard, so the target is let go on every call, while the rest happens once.
    push_event(event_notarget);
    if (_deathProcessed) {
        return;
    }
    // Set before the event list and the health change, so a call that leads back here ends at the
    // guard.
    _deathProcessed = true;
    runEvent("on_die");
    setCurrentHealth(0);
    if (!_pairUnitName.empty()) {
        if (Unit* pair = UnitHost::find(_pairUnitName)) {
            // Only the health of the pair is emptied here; its on_die is not called from this
            // place.
            pair->setCurrentHealth(0);
        }
    }
}

void Unit::on_die_finish() {
    runEvent("on_die_finish");
    UnitHost::dead(*this);
}

void Unit::on_mover(const Point& position) {
    setPosition(position);
    const int angle = saturatedInt(_mover.getCurrentAngle());
    if (angle != _angle) {
        const int old = _angle;
        // Stored before the events run, so one that leads back here doesn't see the same turn
        // again.
        _angle = angle;
        runEvent("on_rotate" + toStr(angle));
        // After a reset to -1 every angle is the larger one, so on_rotate_r runs.
        runEvent(angle < old ? "on_rotate_l" : "on_rotate_r");
    }
    // The smaller y gets the higher order: ground units at y 300 and 100 get -300 and -100. A sky
    // unit at y 300 gets 8700, far above both.
    const float z = _unitLayer == UnitLayer::sky ? 9000 - position.y : -position.y;
    setLocalZOrder(saturatedInt(_additionalZ + z));
}

void Unit::capture_targets(const Targets& targets) {
    SW_ASSERT(targets.size() <= _maxTargets);
    _targets = targets;
    // The machine is given just the first target, or null for an empty list; the full list stays
    // here for on_shoot.
    capture_target(_targets.empty() ? nullptr : _targets.front().ptr());
}

void Unit::remove_target(Unit* unit) {
    // The others keep their order, so the front target, which turn() faces, changes only if it was
    // the one removed.
    _targets.erase(std::remove_if(_targets.begin(), _targets.end(),
                                  [unit](const Pointer& target) { return target.ptr() == unit; }),
                   _targets.end());
}

void Unit::clear() {
    // Targets and the last damager are counted references; two units aiming at each other would
    // otherwise keep one another alive.
    _targets.clear();
    _lastDamager = nullptr;
    _skills.clear();
    if (_indicator) {
        _indicator->removeFromParent();
        _indicator = nullptr;
    }
    stopAllLoopedSounds();
    restartInSleep();
}

void Unit::stopAllLoopedSounds() {
    if (_soundId != -1) {
        AudioEngine::shared().stopEffect(_soundId);
        // -1 means no loop is playing, which lets on_move start a new one.
        _soundId = -1;
    }
}

void Unit::trigger(const std::string& text) {
    // The text is the message of a route point, handed on by the mover; its "event" parameter
    // names the list to run.
    const ParamCollection params(text);
    runEvent(params.get("event"));
}

Unit::Callback Unit::get_callback_by_description(const std::string& text) {
    if (text.starts_with(kPushEvent)) {
        // sizeof counts the closing zero, so 12 - 1 = 11 characters are cut and the event name is
        // left.
        const std::string name = text.substr(sizeof(kPushEvent) - 1);
        // Checked when the callback is built, so a wrong name shows up then and not at the first
        // call; the caller gets an empty callback.
        const bool eventKnown = is_exist_event(name);
        if (!SW_CONTENT_ERROR_AT(eventKnown, _file, text)) {
            return {};
        }
        const FiniteState::Tag tag = event(name).get_name();
        // Holds the event's tag and a plain this, so the callback must not be called after the
        // unit is gone.
        return [this, tag](Ref*) { push_event(tag); };
    }
    return NodeExt::get_callback_by_description(text);
}

} // namespace sw
