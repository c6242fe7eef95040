#pragma once

#include "base/Geometry.h"

#include <string>
#include <vector>

namespace sw {

class Node;
struct Strech;

// Strictly inside the bounding box (parent's space), with the node and its ancestors visible.
bool checkPointInNode(const Node* node, const Point& point);
// Pieces between "/": ".." parent, "." stay, an empty piece (a leading "/") the node's scene
// or else the running scene, anything else the child of that name. Null once a step fails.
Node* getNodeByPath(Node* root, const std::string& path);
Node* getNodeByTagsPath(Node* root, const std::vector<int>& tags);
void strechNode(Node* node, const Strech& strech);

} // namespace sw
