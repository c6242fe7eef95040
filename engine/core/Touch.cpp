/*
 * Each move shifts the current point into the previous one; the start stays fixed.
 */
#include "core/Touch.h"

namespace sw {

Touch::Touch(int id, const Point& location)
    : _id(id), _location(location), _start(location), _previous(location) {}

void Touch::moveTo(const Point& location) {
    _previous = _location;
    _location = location;
}

} // namespace sw
