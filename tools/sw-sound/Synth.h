#pragma once

#include <vector>

namespace sw::tools {

struct SoundRecipe;

// Plays the recipe into interleaved samples in [-1, 1]: length × rate frames of
// `channels` samples. Noise comes from lrand48 seeded with the recipe's seed.
std::vector<float> renderSound(const SoundRecipe& recipe);

} // namespace sw::tools
