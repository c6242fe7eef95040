#pragma once

namespace sw::test {

// The leak check of a fixture: the engine objects alive when a test starts, against those
// alive when it ends. Start once the fixture's reset has run and whatever is meant to live for
// the process (factory types) exists; check after the reset at the end, which has released
// the scenes, the caches and the services.
class LiveObjects {
public:
    void start();
    // Drains the autorelease pool first; a test failure names the difference.
    void expectNoneLeaked() const;

private:
    long _atStart = 0;
};

} // namespace sw::test
