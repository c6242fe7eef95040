#pragma once

#include "IntrusivePtr.h"
#include "NodeExt.h"
#include "Observer.h"
#include "game/unit/BulletParams.h"
#include "game/unit/IndicatorNode.h"
#include "game/unit/MachineUnit.h"
#include "game/unit/Mover.h"
#include "game/unit/Skills.h"
#include "game/unit/UnitExtra.h"
#include "game/unit/UnitType.h"
#include "game/unit/kxEffect.h"
#include "nodes/Node.h"
#include "support/support.h"

#include <string>
#include <vector>

namespace sw {

// Every actor of a battle: a node built from a description, with named event lists, a
// behaviour machine, a mover, a damage and status block, a health bar, skills and targets.
class Unit : public Node, public NodeExt, public MachineUnit {
public:
    using Pointer = IntrusivePtr<Unit>;
    using Extra = UnitExtra;
    using BulletParams = sw::BulletParams;
    using Targets = std::vector<Pointer>;
    using HealthObserver = Observer<Unit, void(float current, float maximum)>;

    // Null when the description cannot be read. With a previous unit (an upgrade) the new
    // one takes over its machine timer and replays its frags.
    static Pointer create(const std::string& directory, const std::string& file, Unit* previous = nullptr);

    Unit();
    ~Unit() override;

    using NodeExt::load;
    using NodeExt::setProperty;
    bool init() override { return Node::init() && NodeExt::init(); }
    bool init(const std::string& directory, const std::string& file);
    bool init(const std::string& directory, const std::string& file, Unit* previous);

    // Called by the board every frame: facing, machine, effects, slow, damage over time,
    // skills, in that order.
    void update(float dt) override;

    virtual bool checkTargetByRadius(const Unit* target) const { return true; }
    // At most "maxtargets"; tells the machine the first target, or none.
    virtual void capture_targets(const Targets& targets);
    // Targets, last damager, skills and bar go; the machine restarts in "sleep".
    virtual void clear();
    virtual void incFrag();
    // A bullet's end is neither a kill nor an arrival: the board leaves it to the bullet.
    // The type cannot tell, since shooters re-type their bullets.
    virtual bool isBullet() const { return false; }
    // The description, then the machine's current state entered again.
    void load(const pugi::xml_node& element) override;
    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override;
    bool setProperty(const std::string& name, const std::string& value) override;
    // "push_event:" + event name pushes that event; the rest is NodeExt's.
    Callback get_callback_by_description(const std::string& text) override;

protected:
    void on_shoot(int index) override;
    void on_sleep(float duration) override;
    void on_cocking(float duration) override;
    void on_relaxation(float duration) override;
    void on_readyfire(float delay) override;
    void on_charging(float duration) override;
    void on_waittarget(float duration) override;
    void on_move() override;
    void on_stop() override;
    void on_die() override;
    void on_die_finish() override;
    void move_update(float dt) override;
    void stop_update(float dt) override {}
    virtual void on_mover(const Point& position);
    virtual void on_movefinish();
    virtual void on_damage(float damage) {}
    std::string getMachineOwnerName() const override { return getName(); }
    // A unit brought back from its death dies in full the next time.
    void allowDeathAgain() { _deathProcessed = false; }

public:
    virtual float getRate() const { return _rate; }
    virtual void setRate(float rate);
    virtual const std::string& getEffectOnShoot() const { return _effectOnShoot; }
    virtual int getLevel() const { return _level; }
    virtual void setLevel(int level) { _level = level; }
    virtual int getMaxLevel() const { return _maxLevel; }
    virtual void setMaxLevel(int level) { _maxLevel = level; }
    virtual int getMaxLevelForLevel() const { return _maxLevelForLevel; }
    virtual void setMaxLevelForLevel(int level) { _maxLevelForLevel = level; }
    virtual unsigned getCost() const { return _cost; }
    virtual void setCost(unsigned cost) { _cost = cost; }
    // The effective radius: the description's, times the radius rate.
    virtual float getRadius() const { return _radius; }
    virtual void setRadius(float radius) { _radius = radius; }
    virtual float getDefaultHealth() const { return _defaultHealth; }
    virtual float getHealth() const { return _health; }
    virtual void setHealth(float health) { _health = health; }
    virtual bool getMoveFinished() const { return _moveFinished; }
    virtual bool getDamageBySector() const { return _damageBySector; }
    virtual void setDamageBySector(bool bySector) { _damageBySector = bySector; }
    virtual float getDamageBySectorAngle() const { return _sectorAngle; }
    virtual void setDamageBySectorAngle(float angle) { _sectorAngle = angle; }
    virtual UnitLayer getUnitLayer() const { return _unitLayer; }
    virtual const std::vector<UnitLayer>& getAllowTargets() const { return _allowTargets; }
    virtual void setAllowTargets(const std::vector<UnitLayer>& layers) { _allowTargets = layers; }
    virtual unsigned getMaxTargets() const { return _maxTargets; }
    virtual UnitType getType() const { return _type; }
    virtual void setType(UnitType type) { _type = type; }
    virtual const std::string& getSoundMove() const { return _soundMove; }
    virtual int getLifeCost() const { return _lifeCost; }
    virtual int getAdditionalZ() const { return _additionalZ; }
    virtual const std::string& getPairUnitName() const { return _pairUnitName; }
    virtual void setPairUnitName(const std::string& name) { _pairUnitName = name; }

    float getRadiusRate() const { return _radiusRate; }
    // Rescales the radius: radius ÷ old rate × new rate.
    void setRadiusRate(float rate);

    float getCurrentHealth() const { return _currentHealth; }
    // Moves the bar, credits a kill to the last damager, and tells the observers.
    void setCurrentHealth(float health);
    unsigned getFrags() const { return _frags; }
    kxEffect& getEffect() { return _effect; }
    const kxEffect& getEffect() const { return _effect; }
    Extra& extra() { return _extra; }
    BulletParams& getBulletParams() { return _bulletParams; }
    Mover& getMover() { return _mover; }
    const Mover& getMover() const { return _mover; }
    int getDirection() const { return _angle; }
    const Targets& get_targets() const { return _targets; }
    void remove_target(Unit* unit);
    Unit* getLastDamager() const { return _lastDamager.ptr(); }
    // For a unit that left the board: the damager may hold it in turn (a stomped tower and the
    // golem that stomped it).
    void forgetLastDamager() { _lastDamager = nullptr; }
    IndicatorNode* getIndicator() const { return _indicator.ptr(); }
    const UnitSkills& getSkills() const { return _skills; }
    HealthObserver& observerHealth() { return _observerHealth; }

    void applyDamage(Unit* damager, float rate);
    void applyDamageToTarget(Unit* target);
    void applyTimedDamage(float dt);
    void applyVelocityRate(float dt);
    void turn(float dt);
    // A route trigger's text: runs the event list its "event" entry names.
    void trigger(const std::string& text);
    // Stops the looped move sound the unit holds, if any; the board calls it at death,
    // arrival and sale, and clear() and the destructor do too, so no loop outlives its unit.
    void stopAllLoopedSounds();

    void applyParamsFromBase();
    void applyEquipment();

private:
    bool applyCreepRow();
    void applyTowerRow();

    std::string _file;
    kxEffect _effect;
    Mover _mover;
    Extra _extra;
    BulletParams _bulletParams;
    UnitSkills _skills;
    IndicatorNode::Pointer _indicator;
    HealthObserver _observerHealth;

    float _radius = 0;
    float _radiusRate = 1;
    float _currentHealth = 1;
    float _health = 1;
    float _defaultHealth = 1;
    float _rate = 1;
    UnitType _type = UnitType::other;
    std::string _effectOnShoot;
    int _level = 0;
    int _maxLevel = 1;
    int _maxLevelForLevel = -1;
    bool _damageBySector = false;
    float _sectorAngle = 0;
    unsigned _maxTargets = 0;
    UnitLayer _unitLayer = UnitLayer::earth;
    std::string _soundMove;
    int _lifeCost = 0;
    std::vector<UnitLayer> _allowTargets;
    std::string _bullet;
    int _additionalZ = 0;
    std::string _pairUnitName;

    Pointer _lastDamager;
    Targets _targets;
    int _angle = -1;
    unsigned _frags = 0;
    bool _deathProcessed = false;
    bool _moveFinished = false;
    int _soundId = -1;
    unsigned _cost = 0;
};

} // namespace sw
