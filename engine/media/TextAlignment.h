#pragma once

namespace sw {

enum class TextHAlignment { Left, Center, Right };

// Share of the free width that goes to the left of an aligned line.
constexpr float alignmentFactor(TextHAlignment alignment) {
    return alignment == TextHAlignment::Center ? 0.5f : alignment == TextHAlignment::Right ? 1.0f : 0.0f;
}

} // namespace sw
