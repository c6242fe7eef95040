/*
 * Finds the Node part of an extended object by a run-time cast, which needs Node's full
 * definition.
 */
#include "loadxml/ExtendedNode.h"

#include "nodes/Node.h"

namespace sw {

Node* ExtendedNode::as_node_pointer() {
    return dynamic_cast<Node*>(this);
}

} // namespace sw
