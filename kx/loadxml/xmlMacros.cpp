/*
 * Keeps one process-wide table of macro values and replaces marked names in texts with them. A
 * text goes from parse to expand, which calls itself on each value before splicing it in, so inner
 * macros are resolved first. The whole recursion shares one Expansion, so a stop at any depth ends
 * the loops of all levels.
 */
#include "loadxml/xmlLoader.h"

#include "ParamCollection.h"
#include "base/Log.h"
#include "base/Macros.h"

#include <algorithm>
#include <vector>

namespace sw::xmlLoader::macros {

namespace {

// Bounds the work of one parse whatever the table holds: values that refer to each other
// many times over grow the text exponentially without ever forming a cycle.
constexpr int kMaxReplacements = 10000;

ParamCollection& table() {
    static ParamCollection macros;
    return macros;
}

struct Expansion {
    std::vector<std::string> open; // macros being expanded, outermost first
    int replacementsLeft = kMaxReplacements;
    bool stopped = false;
};

std::string expand(std::string text, Expansion& expansion) {
    while (!expansion.stopped) {
        const std::size_t begin = text.find("##");
        if (begin == std::string::npos) {
            break;
        }
        // An opening mark without a closing one ends the loop and stays in the text.
        const std::size_t end = text.find("##", begin + 2);
        if (end == std::string::npos) {
            break;
        }
        const std::string name = text.substr(begin + 2, end - begin - 2);
        const bool cycle =
            std::find(expansion.open.begin(), expansion.open.end(), name) != expansion.open.end();
        if (!SW_CONTENT_ERROR(!cycle)) {
            log("xmlLoader: macro [%s] expands back into itself; expansion stopped at [%s]", name.c_str(),
                text.c_str());
            expansion.stopped = true;
            break;
        }
        if (!SW_CONTENT_ERROR(expansion.replacementsLeft > 0)) {
            log("xmlLoader: more than %d macro replacements; expansion stopped at macro [%s]",
                kMaxReplacements, name.c_str());
            expansion.stopped = true;
            break;
        }
        --expansion.replacementsLeft;
        expansion.open.push_back(name);
        // An unset name comes back as itself, so "##a##" becomes "a".
        const std::string value = expand(get(name), expansion);
        // Only enclosing macros count as a cycle: in "##a## ##a##" the second use finds the name
        // closed again.
        expansion.open.pop_back();
        // Runs after a stop too: with A = "x##B##" and B = "##A##", parsing "##A##" yields
        // "x##A##".
        text.replace(begin, end + 2 - begin, value);
    }
    return text;
}

} // namespace

void set(const std::string& name, const std::string& value) {
    table()[name] = value;
}

std::string get(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? name : it->second;
}

void erase(const std::string& name) {
    table().erase(name);
}

void clear() {
    table().clear();
}

std::string parse(const std::string& text) {
    if (text.find("##") == std::string::npos) {
        return text;
    }
    Expansion expansion;
    return expand(text, expansion);
}

} // namespace sw::xmlLoader::macros
