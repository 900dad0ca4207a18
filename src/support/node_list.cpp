/*
 * Collects nodes and attributes for the axes and puts them in document order. The methods that add
 * all end in add_node, which keeps a vector for order and a hash set for membership in step, so
 * overlapping walks add a node once. Each entry's flag records whether its pointer is an
 * attribute, and the readers rely on it to cast back. Entries stand in the order they were added
 * until sort_document_order ranks them by one walk from a root; document_position compares two
 * nodes by the same walk.
 */
#include "node_list.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <unordered_map>

namespace XPathEngine {

namespace {

bool matches(const TiXmlNode* node, const char* name) {
    return name == nullptr || node->ValueStr() == name;
}

// Visits `node`, its attributes and its child nodes in document order and
// calls `visit` on each until it returns true.
template <typename Visit>
bool walk(const TiXmlNode* node, Visit& visit) {
    if (visit(static_cast<const TiXmlBase*>(node))) return true;
    if (const TiXmlElement* element = node->ToElement()) {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            if (visit(static_cast<const TiXmlBase*>(a))) return true;
        }
    }
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        // Passing true up through every level of the recursion ends the whole walk, not just this
        // branch.
        if (walk(child, visit)) return true;
    }
    return false;
}

}  // namespace

void node_list::add_node(TiXmlBase* node, bool is_attribute) {
    // The insert both tests and records membership, so a repeated pointer leaves the first entry,
    // its place and its flag unchanged.
    if (node == nullptr || !index_.insert(node).second) return;
    entries_.push_back(entry{node, is_attribute});
}

std::string node_list::string_value(unsigned i) const {
    // TiXmlBase does not tell which kind it is, so the flag alone picks the cast; a wrong flag
    // would make it undefined.
    if (entries_[i].attribute) return static_cast<const TiXmlAttribute*>(entries_[i].node)->ValueStr();
    return static_cast<const TiXmlNode*>(entries_[i].node)->ValueStr();
}

void node_list::add_child_elements(TiXmlNode* node, const char* name) {
    for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (matches(e, name)) add_node(e, false);
    }
}

void node_list::add_descendant_elements(TiXmlNode* node, const char* name) {
    for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (matches(e, name)) add_node(e, false);
        // Descends whether or not the element itself matched, and after adding it, so parents come
        // before their children.
        add_descendant_elements(e, name);
    }
}

void node_list::add_subtree(TiXmlNode* node, const char* name) {
    if (matches(node, name)) add_node(node, false);
    TiXmlElement* element = node->ToElement();
    if (element == nullptr) return;
    for (TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) add_node(a, true);
    TiXmlNode* first = element->FirstChild();
    if (first == nullptr) return;
    // With no name, <a k="1">x<b/></a> adds a, k, the text x, then b.
    add_subtree(first, name);
    for (TiXmlElement* e = first->NextSiblingElement(); e; e = e->NextSiblingElement()) {
        add_subtree(e, name);
    }
}

void node_list::add_node_and_all_descendants(TiXmlNode* first, TiXmlNode* second) {
    add_node(first, false);
    add_subtree(second, nullptr);
}

void node_list::add_following(TiXmlNode* node, const std::string& name) {
    const bool any = name == "*";
    // Climbs one ancestor per round. From n in <r><a><n/></a><b><c/></b></r> with "*", n has no
    // later sibling, so the climb to a finds b and then its child c. It ends below the document
    // node, which is not an element.
    for (TiXmlNode* current = node; current != nullptr;) {
        for (TiXmlNode* s = current->NextSibling(); s; s = s->NextSibling()) {
            TiXmlElement* e = s->ToElement();
            if (e == nullptr) continue;
            if (any || e->ValueStr() == name) add_node(e, false);
            add_child_elements(e, any ? nullptr : name.c_str());
        }
        TiXmlNode* parent = current->Parent();
        if (parent == nullptr || parent->ToElement() == nullptr) break;
        current = parent;
    }
}

void node_list::add_preceding(TiXmlNode* node, const std::string& name) {
    const bool any = name == "*";
    // Runs backwards: from c in <a/><b/><c/> it adds b before a, so a caller that needs document
    // order must sort.
    for (TiXmlNode* s = node->PreviousSibling(); s; s = s->PreviousSibling()) {
        TiXmlElement* e = s->ToElement();
        if (e == nullptr) continue;
        if (any || e->ValueStr() == name) add_node(e, false);
        add_child_elements(e, any ? nullptr : name.c_str());
    }
}

int node_list::document_position(const TiXmlNode* root, const TiXmlBase* a, const TiXmlBase* b) {
    if (root == nullptr) return 0;
    int result = 0;
    auto visit = [&](const TiXmlBase* n) {
        // The test for both must come first, or a node compared with itself would give 1.
        if (n == a && n == b) result = 3;
        else if (n == a) result = 1;
        else if (n == b) result = 2;
        return result != 0;
    };
    walk(root, visit);
    return result;
}

void node_list::sort_document_order(const TiXmlNode* root) {
    if (entries_.size() < 2) return;
    // One walk gives every entry its position; entries the walk does not
    // meet sort last. Comparing positions is a strict weak ordering, which
    // pairwise walks over nodes of unrelated trees would not be.
    std::unordered_map<const TiXmlBase*, std::size_t> position;
    if (root != nullptr) {
        std::size_t counter = 0;
        auto visit = [&](const TiXmlBase* n) {
            // Only members of the set get a position. The counter also counts the other nodes
            // passed, which is harmless because only the relative order matters.
            if (index_.count(n)) position.emplace(n, counter);
            ++counter;
            // Entries are unique, so equal sizes mean that each has been found and the rest of the
            // tree can be skipped.
            return position.size() == entries_.size();
        };
        walk(root, visit);
    }
    // Entries without a position share this largest key, and the stable sort keeps their current
    // order. With a null root all share it and nothing moves.
    const std::size_t unknown = std::numeric_limits<std::size_t>::max();
    auto key = [&](const entry& e) {
        auto found = position.find(e.node);
        return found == position.end() ? unknown : found->second;
    };
    std::stable_sort(entries_.begin(), entries_.end(),
                     [&](const entry& x, const entry& y) { return key(x) < key(y); });
}

std::string node_list::text_values() const {
    std::string text;
    for (const entry& e : entries_) {
        // Attributes must be passed over before the cast, since they are not TiXmlNode objects.
        if (e.attribute) continue;
        const TiXmlNode* n = static_cast<const TiXmlNode*>(e.node);
        if (n->Type() == TiXmlNode::TINYXML_TEXT) text += n->ValueStr();
    }
    return text;
}

void node_list::dump(std::ostream& out) const {
    out << "-- start node set (" << entries_.size() << " items) --\n";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].attribute) {
            const TiXmlAttribute* a = static_cast<const TiXmlAttribute*>(entries_[i].node);
            out << "   [" << i << "] : Attribute : " << a->NameTStr() << "=" << a->ValueStr() << "\n";
        } else {
            out << "   [" << i << "] : Node : " << static_cast<const TiXmlNode*>(entries_[i].node)->ValueStr()
                << "\n";
        }
    }
    out << "-- end node set --\n";
}

}  // namespace XPathEngine
