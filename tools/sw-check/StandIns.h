#pragma once

#include "NodeExt.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace sw::check {

// Whether the node loader handles an element of that name itself.
bool isLoaderElement(const std::string& name);

// Loads a description in place of a game class the checker cannot build: it behaves like
// its framework base and takes the elements the class reads itself, so those do not count
// as unread. Without a list it takes every element the loader does not handle.
template <class Base> class StandIn : public Base {
public:
    using Pointer = IntrusivePtr<StandIn>;
    static Pointer create() { return makeAndInit<StandIn>(); }

    void takeElements(std::vector<std::string> names) {
        _names = std::move(names);
        _takeAll = false;
    }

    bool loadXmlEntity(const std::string& name, const pugi::xml_node& element) override {
        if (Base::loadXmlEntity(name, element)) {
            return true;
        }
        if (_takeAll) {
            return !isLoaderElement(name);
        }
        return std::find(_names.begin(), _names.end(), name) != _names.end();
    }

private:
    std::vector<std::string> _names;
    bool _takeAll = true;
};

using StandInNode = StandIn<NodeExt_>;
using StandInLayer = StandIn<LayerExt>;

} // namespace sw::check
