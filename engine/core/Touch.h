#pragma once

#include "base/Geometry.h"
#include "base/Ref.h"

namespace sw {

// One finger (or the mouse) from press to release, in design coordinates with y up.
class Touch : public Ref {
public:
    Touch(int id, const Point& location);

    int getId() const { return _id; }
    const Point& getLocation() const { return _location; }
    const Point& getStartLocation() const { return _start; }
    const Point& getPreviousLocation() const { return _previous; }
    // Movement since the previous event of this touch.
    Point getDelta() const { return _location - _previous; }

    void moveTo(const Point& location);

private:
    int _id;
    Point _location;
    Point _start;
    Point _previous;
};

} // namespace sw
