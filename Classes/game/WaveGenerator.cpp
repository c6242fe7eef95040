#include "WaveGenerator.h"

namespace sw {

// Placeholder bodies so the header links while the generator is written.
void WaveInfo::pop() {}

namespace {
WaveGeneratorClient* s_client = nullptr;
}

WaveGeneratorClient* WaveGeneratorClient::current() {
    return s_client;
}
void WaveGeneratorClient::setCurrent(WaveGeneratorClient* client) {
    s_client = client;
}

void WaveGenerator::load(const pugi::xml_node&, const std::string&) {}
bool WaveGenerator::loadWave(WaveInfo&, const pugi::xml_node&, const std::string&) {
    return false;
}
bool WaveGenerator::loadWaveFromTemplate(WaveInfo&, const WaveOverlay&, const std::string&) {
    return false;
}
void WaveGenerator::clear() {}
void WaveGenerator::start() {}
void WaveGenerator::update(float) {}
void WaveGenerator::dispatch(WaveInfo&, float) {}
void WaveGenerator::generateCreep(WaveInfo&) {}

} // namespace sw
