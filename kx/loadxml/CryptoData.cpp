/*
 * Turns stored bytes into text: 61 00 62 gives "a".
 */
#include "loadxml/CryptoData.h"

#include <algorithm>

namespace sw {

std::string CryptoData::toString() const {
    auto last = std::find(_bytes.begin(), _bytes.end(), TypeData(0));
    return std::string(_bytes.begin(), last);
}

} // namespace sw
