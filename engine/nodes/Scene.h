#pragma once

#include "nodes/Node.h"

namespace sw {

// Root of a running tree. Its content size is the design size and its origin is its
// lower-left corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
};

} // namespace sw
