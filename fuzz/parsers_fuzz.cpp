// Feeds arbitrary text to the attribute parsers every content file goes through: points,
// stretches, parameter collections and colours. Besides not crashing, the round trips that
// the text forms promise must hold.
#include "ParamCollection.h"
#include "base/Log.h"
#include "common.h"
#include "core/Director.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sw::setLogSink([](sw::LogLevel, const std::string&) {});
    sw::Director::getInstance()->setDesignResolutionSize(1024, 768, sw::ResolutionPolicy::ShowAll);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    sw::strToPoint(text);
    sw::strToRect(text);
    sw::strToStrech(text);

    const sw::ParamCollection params(text);
    if (sw::ParamCollection(params.string()) != params) {
        __builtin_trap();
    }

    const sw::Color3B color = sw::strToColor3B(text);
    if (sw::strToColor3B(sw::color3BToStr(color)) != color) {
        __builtin_trap();
    }
    return 0;
}
