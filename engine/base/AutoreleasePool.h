#pragma once

#include <vector>

namespace sw {

class Ref;

// Holds one reference for each autorelease() call until drain(). The director drains it
// at the end of every frame; tests call drain() themselves.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    // The storage of the last drained batch, kept so that a frame's autoreleases do not
    // grow a new list from nothing.
    std::vector<Ref*> _spare;
};

} // namespace sw
