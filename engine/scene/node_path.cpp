/*
 * Turns text such as "1024/5" into steps and back, builds the steps from a root to a known node,
 * and follows steps down a live tree. Building and following have to agree: a tag step is written
 * where the search by tag would stop at that same child, and an index counts hidden siblings too,
 * because following it indexes the full child list.
 */
#include "engine/scene/node_path.h"

#include <charconv>
#include <deque>

#include "engine/scene/node.h"

namespace engine {

namespace {

// Takes the text whole or fails: "12a", "+12", an empty text and a number too big for an int give
// false. A minus sign is accepted, so index steps check the sign themselves.
bool parseWhole(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Breadth-first, so a child with the tag wins over a grandchild. A hidden node is dropped before
// its children are queued, which hides its whole subtree; `from` itself is not tested.
Node* nearestVisibleWithTag(Node& from, int tag) {
    std::deque<Node*> queue;
    for (const auto& child : from.children()) queue.push_back(child.get());
    while (!queue.empty()) {
        Node* node = queue.front();
        queue.pop_front();
        if (!node->isVisible()) continue;
        if (node->tag() == tag) return node;
        for (const auto& child : node->children()) queue.push_back(child.get());
    }
    return nullptr;
}

}  // namespace

std::optional<NodePath> NodePath::parse(std::string_view text) {
    NodePath path;
    while (!text.empty()) {
        const std::size_t slash = text.find('/');
        std::string_view step = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
        // Without this check the loop would end on the empty rest and accept the path as plain
        // "5".
        if (slash != std::string_view::npos && text.empty()) return std::nullopt;  // "5/"
        Step parsed;
        if (step.size() > 2 && step.front() == '[' && step.back() == ']') {
            parsed.byIndex = true;
            if (!parseWhole(step.substr(1, step.size() - 2), parsed.value) || parsed.value < 0)
                return std::nullopt;
        } else if (!parseWhole(step, parsed.value)) {
            return std::nullopt;
        }
        path.steps.push_back(parsed);
    }
    if (path.steps.empty()) return std::nullopt;
    return path;
}

NodePath NodePath::to(const Node& node, const Node& root) {
    std::vector<const Node*> chain;
    // Climbs upwards, so the chain is read in reverse below. When `node` is the root itself the
    // path is empty as well.
    for (const Node* at = &node; at != &root; at = at->parent()) {
        if (!at) return {};
        chain.push_back(at);
    }
    NodePath path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* child = *it;
        const Node* parent = child->parent();
        // A tag step searches the direct children first, so it finds the child when no
        // visible sibling before it has the same tag.
        bool tagFinds = false;
        // -1 counts as untagged. If the first two children are visible and both tagged 5, the
        // first becomes "5" and the second "[1]".
        if (child->tag() != -1) {
            for (const auto& sibling : parent->children()) {
                if (!sibling->isVisible() || sibling->tag() != child->tag()) continue;
                tagFinds = sibling.get() == child;
                break;
            }
        }
        if (tagFinds) {
            path.steps.push_back({false, child->tag()});
            continue;
        }
        int index = 0;
        for (const auto& sibling : parent->children()) {
            if (sibling.get() == child) break;
            ++index;
        }
        path.steps.push_back({true, index});
    }
    return path;
}

std::string NodePath::text() const {
    std::string out;
    for (const Step& step : steps) {
        if (!out.empty()) out += '/';
        out += step.byIndex ? "[" + std::to_string(step.value) + "]" : std::to_string(step.value);
    }
    return out;
}

Node* findVisible(Node& root, const NodePath& path) {
    Node* at = &root;
    for (const NodePath::Step& step : path.steps) {
        if (step.byIndex) {
            const auto& children = at->children();
            // Steps can be filled in without parse, so a negative index is caught before the cast.
            if (step.value < 0 || static_cast<std::size_t>(step.value) >= children.size())
                return nullptr;
            at = children[static_cast<std::size_t>(step.value)].get();
            if (!at->isVisible()) return nullptr;
        } else {
            at = nearestVisibleWithTag(*at, step.value);
            if (!at) return nullptr;
        }
    }
    return at;
}

Vec2 worldCentre(const Node& node) {
    const Size size = node.contentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

}  // namespace engine
