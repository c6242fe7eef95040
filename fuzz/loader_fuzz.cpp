// Arbitrary content through the loader. The first byte picks the way in: a description
// built with load_node, an action text read by load_action, or macro definitions followed by
// a text to expand. Besides not crashing, every way must end: no cycle in templates, macros or
// nesting may hang.
#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "loadxml/xmlLoader.h"
#include "registration.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sw::FileUtils::instance().setResourceRoot(sw::fuzz::scratchDirectory());
    sw::Director::getInstance()->setDesignResolutionSize(1024, 768, sw::ResolutionPolicy::ShowAll);
    // Descriptions name the battle's events too.
    sw::registration();
    return 0;
}

namespace {

void loadDescription(std::string_view text) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size())) {
        return;
    }
    if (sw::IntrusivePtr<sw::Node> node = sw::xmlLoader::load_node(document.document_element())) {
        // Actions and schedules started by the description would keep the node alive.
        node->cleanup();
    }
}

// "name=value" lines, then the text to expand.
void expandMacros(std::string_view text) {
    sw::xmlLoader::macros::clear();
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string_view::npos; begin = end + 1) {
        const std::string_view line = text.substr(begin, end - begin);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            sw::xmlLoader::macros::set(std::string(line.substr(0, equals)),
                                       std::string(line.substr(equals + 1)));
        }
    }
    sw::xmlLoader::macros::parse(std::string(text.substr(begin)));
    sw::xmlLoader::macros::clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        loadDescription(text);
        break;
    case 1:
        sw::xmlLoader::load_action(std::string(text));
        break;
    default:
        expandMacros(text);
        break;
    }
    sw::AutoreleasePool::instance().drain();
    return 0;
}
