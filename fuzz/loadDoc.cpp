#include "FuzzSupport.h"
#include "loadxml/Crypto.h"
#include "system/FileUtils.h"

#include <pugixml.hpp>

#include <filesystem>

// Arbitrary bytes reach loadDoc three ways, chosen by the first byte: as the container file,
// as the body of an intact record, and as the plain document it falls back to.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = [] {
        const std::string dir = sw::fuzz::scratchDirectory();
        std::filesystem::create_directories(dir + "dat");
        std::filesystem::create_directories(dir + "ini");
        sw::FileUtils::instance().setResourceRoot(dir);
        return dir;
    }();
    if (size == 0)
        return 0;
    const uint8_t* payload = data + 1;
    const size_t length = size - 1;
    const std::string container = root + "dat/f.dat";
    const std::string plain = root + "ini/f.xml";
    std::filesystem::remove(container);
    std::filesystem::remove(plain);

    switch (data[0] % 3) {
    case 0:
        sw::fuzz::writeFile(container, payload, length);
        break;
    case 1: {
        sw::CryptoData bytes = sw::makeContainer("ini/f.xml", sw::ByteView(payload, length));
        sw::fuzz::writeFile(container, bytes.data(), bytes.size());
        break;
    }
    default:
        sw::fuzz::writeFile(plain, payload, length);
        break;
    }
    auto document = sw::loadDoc("", "ini/f.xml");
    if (!document)
        __builtin_trap();
    return 0;
}
