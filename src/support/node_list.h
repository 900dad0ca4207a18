// A node set of the XPath engine: TinyXML nodes and attributes (through
// their common base TiXmlBase), each at most once, in insertion order until
// sorted. It does not own the nodes, which must outlive it. Holds the tree
// walks that the axes use.

#ifndef TARNEL_SUPPORT_NODE_LIST_H
#define TARNEL_SUPPORT_NODE_LIST_H

#include <iosfwd>
#include <string>
#include <unordered_set>
#include <vector>

#include <tinyxml.h>

namespace XPathEngine {

class node_list {
public:
    unsigned count() const { return static_cast<unsigned>(entries_.size()); }
    bool contains(const TiXmlBase* node) const { return index_.count(node) != 0; }

    // Appends an entry unless the pointer is already present (whatever its
    // flag then). Null is ignored.
    void add_node(TiXmlBase* node, bool is_attribute);

    // Entry `i` (below count()).
    TiXmlBase* node(unsigned i) const { return entries_[i].node; }
    bool is_attribute(unsigned i) const { return entries_[i].attribute; }
    // The string of entry `i`: an attribute's value or the node's TinyXML
    // value (an element's tag name, a text node's text).
    std::string string_value(unsigned i) const;

    // Tree walks. A null name selects every name; in add_following and
    // add_preceding the name "*" does.
    void add_child_elements(TiXmlNode* node, const char* name);
    // Every descendant element, in document order.
    void add_descendant_elements(TiXmlNode* node, const char* name);
    // The node when it matches, then (for an element) its attributes, then
    // the same for its first child of any kind and each element child after
    // that first child.
    void add_subtree(TiXmlNode* node, const char* name);
    // `first`, then add_subtree of `second` with no name.
    void add_node_and_all_descendants(TiXmlNode* first, TiXmlNode* second);
    // The element siblings after the node, each followed by its matching
    // child elements; then the same for each ancestor element.
    void add_following(TiXmlNode* node, const std::string& name);
    // The element siblings before the node, nearest first, each followed by
    // its matching child elements. Ancestors are not visited.
    void add_preceding(TiXmlNode* node, const std::string& name);

    // Walks the tree under `root` (a node, its attributes, then its child
    // nodes) and tells which of `a` and `b` comes first: 1 for a, 2 for b,
    // 3 when a and b are the same node met, 0 when neither is met.
    static int document_position(const TiXmlNode* root, const TiXmlBase* a, const TiXmlBase* b);

    // Sorts into the order of that walk under `root`, keeping entries not
    // found under it after the others in their current order. Sets of fewer
    // than two entries are left alone.
    void sort_document_order(const TiXmlNode* root);

    // The values of the text nodes in the set, concatenated.
    std::string text_values() const;

    // Writes the set, one line per entry, for debugging.
    void dump(std::ostream& out) const;

private:
    struct entry {
        TiXmlBase* node;
        bool attribute;
    };
    std::vector<entry> entries_;
    std::unordered_set<const TiXmlBase*> index_;  // membership without a scan
};

}  // namespace XPathEngine

#endif  // TARNEL_SUPPORT_NODE_LIST_H
