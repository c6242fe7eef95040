#pragma once

namespace sw {

// Seconds on a clock that never goes back; its origin is arbitrary, only differences count.
double monotonicSeconds();

} // namespace sw
