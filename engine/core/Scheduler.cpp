#include "core/Scheduler.h"

#include "base/Macros.h"
#include "base/Ref.h"
#include "core/ActionManager.h"
#include "nodes/Node.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sw {

namespace {

// A fixed step that sums to the interval in real numbers can fall a few ulps short in
// floats; without this slack such a timer would fire one frame late.
constexpr float kTolerance = 1e-5f;

} // namespace

struct Scheduler::Impl {
    struct Timer;
    struct UpdateEntry;

    // Everything the scheduler knows about one target. Kept while the target has schedules
    // or is paused, so schedules added to a paused target start paused.
    struct Record {
        Ref* target = nullptr;
        int objectId = 0;
        bool paused = false;
        std::vector<Timer*> timers; // during an update, also the ones removed in it
        UpdateEntry* update = nullptr;
    };

    struct Timer {
        Record* record = nullptr;
        std::string key;
        Callback callback;
        float interval = 0;
        float delay = 0;
        bool waitingForDelay = false;
        bool forever = false;
        unsigned runsLeft = 0; // runs after the next one
        float accumulated = 0; // towards the next run
        float sinceLastRun = 0;
        uint64_t bornInFrame = 0; // non-zero when scheduled during that frame's update
        bool removed = false;
    };

    struct UpdateEntry {
        Node* node = nullptr;
        Record* record = nullptr;
        int priority = 0;
        uint64_t order = 0;
        bool removed = false;
    };

    using EntryList = std::vector<std::unique_ptr<UpdateEntry>>;

    std::unordered_map<const Ref*, Record> records;
    std::vector<std::unique_ptr<Timer>> timers; // scheduling order
    // Buckets keep the common case (priority 0, appended in order) free of sorted inserts.
    EntryList negative, zero, positive;
    EntryList pending; // scheduled during an update; join after it
    ActionManager* actionManager = nullptr;
    float timeScale = 1;
    uint64_t frame = 0;
    uint64_t nextOrder = 1;
    std::size_t deadTimers = 0;
    std::size_t deadEntries = 0;
    bool updating = false;
    bool detachAfterUpdate = false;

    Record* find(const Ref* target) {
        auto it = records.find(target);
        if (it == records.end()) {
            return nullptr;
        }
        // Only a pause mark can outlive its object (schedules retain or are dropped by the
        // node's destructor); a new object at the same address must not inherit it.
        if (it->second.objectId != target->getObjectId()) {
            SW_ASSERT(it->second.timers.empty() && it->second.update == nullptr);
            records.erase(it);
            return nullptr;
        }
        return &it->second;
    }

    Record& obtain(Ref* target) {
        if (Record* record = find(target)) {
            return *record;
        }
        Record& record = records[target];
        record.target = target;
        record.objectId = target->getObjectId();
        return record;
    }

    void eraseIfIdle(Record* record) {
        if (!record->paused && record->timers.empty() && record->update == nullptr) {
            records.erase(record->target);
        }
    }

    Timer* findTimer(Record* record, const std::string& key) {
        for (Timer* timer : record->timers) {
            if (!timer->removed && timer->key == key) {
                return timer;
            }
        }
        return nullptr;
    }

    // Outside an update the timer is detached at once and its target released; during one
    // that waits for the end of the update, as the callback may still be running.
    void removeTimer(Timer* timer) {
        if (timer->removed) {
            return;
        }
        timer->removed = true;
        ++deadTimers;
        if (updating) {
            detachAfterUpdate = true;
        } else {
            detach(timer)->release();
        }
    }

    // Unlinks a removed timer from its record; the timer itself stays in the list as a
    // tombstone until the next update sweeps it. Returns the target to release.
    Ref* detach(Timer* timer) {
        Record* record = timer->record;
        Ref* target = record->target;
        std::erase(record->timers, timer);
        timer->record = nullptr;
        eraseIfIdle(record);
        timer->callback = nullptr;
        return target;
    }

    EntryList& bucketFor(int priority) { return priority < 0 ? negative : priority == 0 ? zero : positive; }

    void insertEntry(std::unique_ptr<UpdateEntry> entry) {
        EntryList& bucket = bucketFor(entry->priority);
        auto later = [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        };
        if (bucket.empty() || !later(entry, bucket.back())) {
            bucket.push_back(std::move(entry));
        } else {
            bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), entry, later), std::move(entry));
        }
    }

    void removeEntry(Record* record) {
        record->update->removed = true;
        record->update = nullptr;
        ++deadEntries;
    }

    void runEntries(const EntryList& bucket, float dt) {
        for (const auto& entry : bucket) {
            if (!entry->removed && !entry->record->paused) {
                entry->node->update(dt);
            }
        }
    }

    void runTimer(Timer* timer, float dt) {
        timer->accumulated += dt;
        timer->sinceLastRun += dt;
        float wait = timer->waitingForDelay ? timer->delay : timer->interval;
        if (timer->accumulated + kTolerance < wait) {
            return;
        }
        // Carry the overshoot (up to one interval) so the average rate holds under an
        // uneven dt; a timer still runs at most once per frame.
        timer->accumulated = std::clamp(timer->accumulated - wait, 0.f, timer->interval);
        timer->waitingForDelay = false;
        float elapsed = timer->sinceLastRun;
        timer->sinceLastRun = 0;
        if (!timer->forever) {
            if (timer->runsLeft == 0) {
                // Gone before the call, so the callback may schedule the same key again.
                removeTimer(timer);
            } else {
                --timer->runsLeft;
            }
        }
        timer->callback(elapsed);
    }

    // Removal only marks, so tearing down many schedules stays linear; the marks are swept
    // here, before anything runs.
    void sweep() {
        if (deadTimers > 0) {
            std::erase_if(timers, [](const std::unique_ptr<Timer>& timer) { return timer->removed; });
            deadTimers = 0;
        }
        if (deadEntries > 0) {
            for (EntryList* bucket : {&negative, &zero, &positive}) {
                std::erase_if(*bucket, [](const std::unique_ptr<UpdateEntry>& e) { return e->removed; });
            }
            deadEntries = 0;
        }
    }

    // Targets are released once every structure is consistent again: a release may
    // destroy a node that calls back into the scheduler.
    void detachRemovedTimers() {
        std::vector<Ref*> releases;
        // By index: a dying callback's captures may schedule new timers.
        for (std::size_t i = 0; i < timers.size(); ++i) {
            if (timers[i]->removed && timers[i]->record) {
                releases.push_back(detach(timers[i].get()));
            }
        }
        for (Ref* target : releases) {
            target->release();
        }
    }
};

Scheduler::Scheduler() : _impl(new Impl) {}

Scheduler::~Scheduler() {
    unscheduleAll();
    delete _impl;
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    SW_ASSERT(target != nullptr);
    SW_ASSERT(callback != nullptr);
    Impl::Record& record = _impl->obtain(target);
    if (paused) {
        record.paused = true;
    }
    if (Impl::Timer* existing = _impl->findTimer(&record, key)) {
        existing->interval = std::max(interval, 0.f);
        return;
    }
    auto timer = std::make_unique<Impl::Timer>();
    timer->record = &record;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(interval, 0.f);
    timer->delay = std::max(delay, 0.f);
    timer->waitingForDelay = delay > 0;
    timer->forever = repeat == REPEAT_FOREVER;
    timer->runsLeft = repeat;
    timer->bornInFrame = _impl->updating ? _impl->frame : 0;
    target->retain();
    record.timers.push_back(timer.get());
    _impl->timers.push_back(std::move(timer));
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0, paused, key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    Impl::Record* record = target ? _impl->find(target) : nullptr;
    if (!record) {
        return;
    }
    if (Impl::Timer* timer = _impl->findTimer(record, key)) {
        _impl->removeTimer(timer);
    }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    Impl::Record* record = target ? _impl->find(target) : nullptr;
    if (!record) {
        return;
    }
    if (record->update) {
        _impl->removeEntry(record);
    }
    // A copy: each removal unlinks the timer from the record, the last one the record itself.
    std::vector<Impl::Timer*> doomed = record->timers;
    for (Impl::Timer* timer : doomed) {
        _impl->removeTimer(timer);
    }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    Impl::Record* record = target ? _impl->find(target) : nullptr;
    return record && _impl->findTimer(record, key) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    SW_ASSERT(target != nullptr);
    Impl::Record& record = _impl->obtain(target);
    if (paused) {
        record.paused = true;
    }
    if (record.update) {
        if (record.update->priority == priority) {
            return;
        }
        _impl->removeEntry(&record);
    }
    auto entry = std::make_unique<Impl::UpdateEntry>();
    entry->node = target;
    entry->record = &record;
    entry->priority = priority;
    entry->order = _impl->nextOrder++;
    record.update = entry.get();
    if (_impl->updating) {
        _impl->pending.push_back(std::move(entry));
    } else {
        _impl->insertEntry(std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(Node* target) {
    Impl::Record* record = target ? _impl->find(target) : nullptr;
    if (!record) {
        return;
    }
    if (record->update) {
        _impl->removeEntry(record);
    }
    // The node's destructor comes through here: a pause mark must not outlive the node.
    if (record->timers.empty()) {
        record->paused = false;
        _impl->eraseIfIdle(record);
    }
}

void Scheduler::pauseTarget(Ref* target) {
    SW_ASSERT(target != nullptr);
    _impl->obtain(target).paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    Impl::Record* record = target ? _impl->find(target) : nullptr;
    if (!record) {
        return;
    }
    record->paused = false;
    _impl->eraseIfIdle(record);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    Impl::Record* record = target ? _impl->find(target) : nullptr;
    return record && record->paused;
}

void Scheduler::setTimeScale(float scale) {
    _impl->timeScale = scale;
}

float Scheduler::getTimeScale() const {
    return _impl->timeScale;
}

void Scheduler::setActionManager(ActionManager* actionManager) {
    _impl->actionManager = actionManager;
}

void Scheduler::update(float dt) {
    SW_ASSERT(!_impl->updating);
    dt *= _impl->timeScale;
    ++_impl->frame;
    _impl->sweep();
    _impl->updating = true;
    _impl->runEntries(_impl->negative, dt);
    _impl->runEntries(_impl->zero, dt);
    _impl->runEntries(_impl->positive, dt);
    // By index: callbacks may append timers (they wait for the next frame).
    for (std::size_t i = 0; i < _impl->timers.size(); ++i) {
        Impl::Timer* timer = _impl->timers[i].get();
        if (!timer->removed && timer->bornInFrame != _impl->frame && !timer->record->paused) {
            _impl->runTimer(timer, dt);
        }
    }
    _impl->updating = false;
    for (auto& entry : _impl->pending) {
        if (!entry->removed) {
            _impl->insertEntry(std::move(entry));
        }
    }
    _impl->pending.clear();
    if (_impl->detachAfterUpdate) {
        _impl->detachAfterUpdate = false;
        _impl->detachRemovedTimers();
    }
    if (_impl->actionManager) {
        _impl->actionManager->update(dt);
    }
}

void Scheduler::unscheduleAll() {
    SW_ASSERT(!_impl->updating);
    std::vector<std::unique_ptr<Impl::Timer>> timers;
    timers.swap(_impl->timers);
    std::unordered_map<const Ref*, Impl::Record> records;
    records.swap(_impl->records);
    _impl->negative.clear();
    _impl->zero.clear();
    _impl->positive.clear();
    _impl->pending.clear();
    _impl->deadTimers = 0;
    _impl->deadEntries = 0;
    // The scheduler is empty before the first release, which may destroy a node whose
    // destructor calls back in; the callbacks die after the releases too.
    for (const auto& timer : timers) {
        if (!timer->removed) {
            timer->record->target->release();
        }
    }
}

} // namespace sw
