#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Node;

// A way to a node from a root, as tests and the driver name nodes: "1024/5" is the nearest
// node tagged 5 under the nearest node tagged 1024 under the root. A step "[i]" is the i-th
// child (from 0, in drawing order) of the node before it, for children without a tag of their
// own: "922/[2]" is the third child of the node tagged 922.
struct NodePath {
    struct Step {
        bool byIndex = false;
        int value = 0;  // the tag, or the index
    };
    std::vector<Step> steps;

    // Nothing for an empty path or a step that is neither a whole number nor "[i]".
    static std::optional<NodePath> parse(std::string_view text);
    // The way to `node` from `root`, by tag where the tag finds it, else by index; empty when
    // `node` is not under `root`.
    static NodePath to(const Node& node, const Node& root);
    std::string text() const;
};

// Follows the path through visible nodes only: a tag step looks among the visible nodes under
// the node before it, nearest first (level by level, each level in drawing order); an index
// step takes a visible child. Null when a step finds nothing.
Node* findVisible(Node& root, const NodePath& path);

// The centre of a node's content box, in world (design) coordinates.
Vec2 worldCentre(const Node& node);

}  // namespace engine
