/*
 * Turns the text of a frame list into names appended to the caller's vector. parseAnimateFrames
 * strips the brackets and the folder, then either copies the listed names or passes the index list
 * to expandIndexes. Each prefix is tested only at the start of what remains, so the folder has to
 * come before the list. Sizes are checked before the first name is added, so a false return leaves
 * the vector as it was.
 */
#include "loadxml/AnimateFrames.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sw::xmlLoader {

namespace {

constexpr std::size_t kMaxFrames = 1000;

struct IndexRange {
    int from;
    int to;
};

std::string padded(int index, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", width, index);
    return text;
}

bool expandIndexes(const std::string& text, const std::string& folder, std::vector<std::string>& names) {
    // The pattern, then the index tokens.
    std::vector<std::string> list;
    split(list, text, ',');
    if (!SW_CONTENT_ERROR(list.size() >= 2)) {
        return false;
    }
    const std::string& pattern = list.front();
    const std::size_t dot = pattern.rfind('.');
    // Without a dot the position is npos, so the stem is the whole pattern and the extension stays
    // empty.
    const std::string stem = pattern.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : pattern.substr(dot);

    std::vector<IndexRange> ranges;
    std::size_t width = 0;
    std::size_t count = 0;
    for (auto it = list.begin() + 1; it != list.end(); ++it) {
        const std::size_t colon = it->find(':');
        const std::string from = it->substr(0, colon);
        const std::string to = colon == std::string::npos ? from : it->substr(colon + 1);
        // Padding needs the widest token of the whole list, so names are built in a second loop:
        // "1:12,15" has width 2 and its first index becomes "01".
        width = std::max({width, from.size(), to.size()});
        const IndexRange range{strToInt(from), strToInt(to)};
        // Both ends count, so "1:12" adds 12. The subtraction is done in double because the
        // distance between two ints may not fit in an int.
        count += std::size_t(std::abs(double(range.to) - range.from)) + 1;
        if (!SW_CONTENT_ERROR(count <= kMaxFrames)) {
            log("xmlLoader: Animate with more than %zu frames in [%s]", kMaxFrames, text.c_str());
            return false;
        }
        ranges.push_back(range);
    }
    for (const IndexRange& range : ranges) {
        const int step = range.from <= range.to ? 1 : -1;
        // The end test follows the push, so the last index is included and the counter never steps
        // past it, which would overflow at the limits of int.
        for (int index = range.from;; index += step) {
            names.push_back(folder + stem + padded(index, int(width)) + extension);
            if (index == range.to) {
                break;
            }
        }
    }
    return true;
}

} // namespace

bool parseAnimateFrames(const std::string& argument, std::vector<std::string>& names) {
    std::string list = argument;
    if (list.starts_with('[')) {
        list.erase(0, 1);
    }
    if (list.ends_with(']')) {
        list.pop_back();
    }
    std::string folder;
    if (list.starts_with("folder:")) {
        const std::size_t comma = list.find(',');
        // A folder with no comma after it leaves an empty list, which ends in the error below.
        folder = list.substr(7, comma == std::string::npos ? std::string::npos : comma - 7);
        list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
    }
    if (list.starts_with("frames:")) {
        std::vector<std::string> frames;
        split(frames, list.substr(7), ',');
        if (!SW_CONTENT_ERROR(frames.size() <= kMaxFrames)) {
            return false;
        }
        for (const std::string& frame : frames) {
            names.push_back(folder + frame);
        }
        return true;
    }
    if (list.starts_with("indexes:")) {
        return expandIndexes(list.substr(8), folder, names);
    }
    SW_CONTENT_ERROR(0);
    log("xmlLoader: Animate frames [%s] have neither \"frames:\" nor \"indexes:\"", argument.c_str());
    return false;
}

} // namespace sw::xmlLoader
