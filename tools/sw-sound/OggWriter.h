#pragma once

#include <string>
#include <vector>

namespace sw::tools {

// Encodes interleaved samples in [-1, 1] as Ogg Vorbis (variable bit rate, `quality` from
// -0.1 to 1). The stream's serial number is fixed, so equal samples give equal files.
bool writeOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                    float quality, std::string* error);

} // namespace sw::tools
