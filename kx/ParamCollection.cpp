/*
 * Converts between a key/value map and its one-line text form. parse() cuts the text at commas and
 * each piece at its first colon, while string() joins the pairs in the map's key order, which may
 * differ from the order they were read in.
 */
#include "ParamCollection.h"

#include <algorithm>

namespace sw {

namespace {
constexpr char kEscapedComma = '\x01';
} // namespace

ParamCollection::ParamCollection(const std::string& text) {
    parse(text);
}

void ParamCollection::parse(const std::string& text) {
    std::size_t begin = 0;
    // The last piece sets begin to size() + 1, which ends the loop; an empty text yields one empty
    // piece, skipped below.
    while (begin <= text.size()) {
        std::size_t end = std::min(text.find(',', begin), text.size());
        const std::string piece = text.substr(begin, end - begin);
        begin = end + 1;

        const std::size_t colon = piece.find(':');
        std::string key = piece.substr(0, colon);
        if (key.empty()) {
            continue;
        }
        // Later colons stay in the value: "a:b:c" gives key "a" and value "b:c".
        std::string value = colon == std::string::npos ? std::string() : piece.substr(colon + 1);
        std::replace(value.begin(), value.end(), kEscapedComma, ',');
        (*this)[key] = std::move(value);
    }
}

std::string ParamCollection::get(const std::string& key, const std::string& defaultValue) const {
    auto it = find(key);
    return it == end() ? defaultValue : it->second;
}

bool ParamCollection::isExist(const std::string& key) const {
    return find(key) != end();
}

std::string ParamCollection::string() const {
    std::string text;
    for (const auto& [key, value] : *this) {
        if (!text.empty()) {
            text += ',';
        }
        text += key;
        // "key" and "key:" parse alike, so the colon can be dropped.
        if (!value.empty()) {
            text += ':';
            std::string escaped = value;
            std::replace(escaped.begin(), escaped.end(), ',', kEscapedComma);
            text += escaped;
        }
    }
    return text;
}

} // namespace sw
