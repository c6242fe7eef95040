#include "FuzzSupport.h"
#include "loadxml/Crypto.h"

// Arbitrary bytes as a container file: the record walk stays inside the file, and looking a
// record up in the file agrees with walking the same bytes in memory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = sw::fuzz::scratchDirectory() + "container.dat";
    sw::fuzz::writeFile(path, data, size);

    bool haveFirst = false;
    std::string firstName;
    sw::CryptoData firstBody;
    sw::forEachRecord(sw::ByteView(data, size), [&](const std::string& name, sw::ByteView body) {
        if (body.data() < data || body.data() + body.size() > data + size)
            __builtin_trap();
        if (!haveFirst) {
            haveFirst = true;
            firstName = name;
            firstBody = sw::decode(body);
        }
        return true;
    });
    if (haveFirst && sw::readFromFile(path, firstName) != firstBody)
        __builtin_trap();
    sw::readFromFile(path, "ini/a.xml");
    return 0;
}
