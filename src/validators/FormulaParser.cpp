#include "FormulaParser.h"

#include "FormulaScanner.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An LALR(1) parser. The tables are built once, on first use, from the
// grammar below and never change afterwards, so concurrent parses share them
// safely; everything a parse changes lives in its own call.

namespace {

constexpr int kTerminals = static_cast<int>(FormulaToken::OTHER) + 1;

// Nonterminals follow the terminals in one symbol space.
enum Nonterminal {
    ACCEPT = kTerminals,
    FORMULA,
    OR_EXPR,
    AND_EXPR,
    FACTOR,
    BOOL_PRIMARY,
    SEGMENT_LIST,
    SEGMENT,
    COMPARISON,
    SUM,
    PRODUCT,
    SIGNED,
    SIGN,
    TERM,
    WORD_NT,
    VALUE_LIST,
    VARIABLE_LIST,
    SYMBOL_COUNT
};
constexpr int kNonterminals = SYMBOL_COUNT - kTerminals;

// What a reduction builds from the values of its right side.
enum class Build {
    Accept,
    Root,          // "root" over value 0
    RootUnico,     // "root" over the UNICO leaf, which gets the "plist"
    Same,          // value 0 passed up
    SameUnrecorded,  // value 0 passed up, the last node recorded stays
    Inner,         // value 1 passed up (parentheses)
    Binary,        // named node over values 0 and 2
    Compare,       // node named by the operator's text over values 0 and 2
    No,            // "no" over value 2
    If,            // "if" over values 2, 4, 6
    Cond,          // the "cond" list, value 2
    Check,         // the keyword leaf gets value 2 as its child
    En,            // "en" over values 0 and 3
    ListOne,       // named list over value 0
    ListAppend,    // list value 0 grows by value 2
    ListEmpty,     // empty named list
    Segment,       // "cond_segment" over values 0 and 2
    Unary,         // "unary_expression" over values 0 and 1
    Now,           // "FUNC_NOW"
    Call,          // named node over value 2
    Period,        // named node over value 0, its text cut by one byte
    Other,         // no node, one more error
    Str,           // "str" over value 0
    Substr,        // "SUBSTR" over values 2, 4, 6
};

struct Production {
    int lhs;
    std::vector<int> rhs;
    Build build;
    const char* name;
};

int t(FormulaToken k) { return static_cast<int>(k); }

std::vector<Production> grammar() {
    using T = FormulaToken;
    std::vector<Production> g = {
        {ACCEPT, {FORMULA}, Build::Accept, nullptr},
        {FORMULA, {OR_EXPR}, Build::Root, "root"},
        {FORMULA, {t(T::UNICO), t(T::LPAREN), VARIABLE_LIST, t(T::RPAREN)}, Build::RootUnico, "root"},
        {OR_EXPR, {AND_EXPR}, Build::Same, nullptr},
        {OR_EXPR, {OR_EXPR, t(T::O), AND_EXPR}, Build::Binary, "or"},
        {AND_EXPR, {FACTOR}, Build::Same, nullptr},
        {AND_EXPR, {AND_EXPR, t(T::Y), FACTOR}, Build::Binary, "and"},
        {FACTOR, {BOOL_PRIMARY}, Build::Same, nullptr},
        {FACTOR, {COMPARISON}, Build::Same, nullptr},
        {FACTOR, {t(T::LPAREN), OR_EXPR, t(T::RPAREN)}, Build::Inner, nullptr},
        {FACTOR, {t(T::NO), t(T::LPAREN), OR_EXPR, t(T::RPAREN)}, Build::No, "no"},
        {BOOL_PRIMARY, {t(T::BOOLEAN)}, Build::Same, nullptr},
        {BOOL_PRIMARY,
         {t(T::SI), t(T::LPAREN), OR_EXPR, t(T::SEMICOLON), OR_EXPR, t(T::SEMICOLON), OR_EXPR, t(T::RPAREN)},
         Build::If, "if"},
        {BOOL_PRIMARY, {t(T::COND), t(T::LPAREN), SEGMENT_LIST, t(T::RPAREN)}, Build::Cond, nullptr},
        {BOOL_PRIMARY, {t(T::RUT_VALIDO), t(T::LPAREN), t(T::VARIABLE), t(T::RPAREN)}, Build::Check, nullptr},
        {BOOL_PRIMARY, {t(T::FECHA_EXISTE), t(T::LPAREN), t(T::VARIABLE), t(T::RPAREN)}, Build::Check, nullptr},
        {BOOL_PRIMARY, {t(T::ES_NULO), t(T::LPAREN), t(T::VARIABLE), t(T::RPAREN)}, Build::Check, nullptr},
        {BOOL_PRIMARY, {TERM, t(T::EN), t(T::LPAREN), VALUE_LIST, t(T::RPAREN)}, Build::En, "en"},
        {SEGMENT_LIST, {SEGMENT}, Build::ListOne, "cond"},
        {SEGMENT_LIST, {SEGMENT_LIST, t(T::SEMICOLON), SEGMENT}, Build::ListAppend, nullptr},
        {SEGMENT, {OR_EXPR, t(T::COMMA), OR_EXPR}, Build::Segment, "cond_segment"},
        {COMPARISON, {SUM, t(T::COMPARE), SUM}, Build::Compare, nullptr},
        {SUM, {PRODUCT}, Build::Same, nullptr},
        {SUM, {SUM, t(T::PLUS), PRODUCT}, Build::Binary, "+"},
        {SUM, {SUM, t(T::MINUS), PRODUCT}, Build::Binary, "-"},
        {PRODUCT, {SIGNED}, Build::SameUnrecorded, nullptr},
        {PRODUCT, {PRODUCT, t(T::TIMES), SIGNED}, Build::Binary, "*"},
        {PRODUCT, {PRODUCT, t(T::DIVIDE), SIGNED}, Build::Binary, "/"},
        {SIGNED, {TERM}, Build::Same, nullptr},
        {SIGNED, {SIGN, TERM}, Build::Unary, "unary_expression"},
        {SIGN, {t(T::PLUS)}, Build::Same, nullptr},
        {SIGN, {t(T::MINUS)}, Build::Same, nullptr},
        {TERM, {t(T::VARIABLE)}, Build::Same, nullptr},
        {TERM, {t(T::NUMBER)}, Build::Same, nullptr},
        {TERM, {t(T::NOW), t(T::LPAREN), t(T::RPAREN)}, Build::Now, "FUNC_NOW"},
        {TERM, {t(T::FECHA), t(T::LPAREN), SUM, t(T::RPAREN)}, Build::Call, "fecha"},
        {TERM, {t(T::MONTHS)}, Build::Period, "month_expression"},
        {TERM, {t(T::DAYS)}, Build::Period, "day_expression"},
        {TERM, {WORD_NT}, Build::Same, nullptr},
        {TERM, {t(T::LPAREN), SUM, t(T::RPAREN)}, Build::Inner, nullptr},
        {TERM, {t(T::APROX), t(T::LPAREN), SUM, t(T::RPAREN)}, Build::Call, "round_nearest_integer"},
        {TERM, {t(T::OTHER)}, Build::Other, nullptr},
        {WORD_NT, {t(T::WORD)}, Build::Str, "str"},
    };
    // A keyword where a value is expected is a text.
    for (T k : {T::SI, T::COND, T::Y, T::O, T::NO, T::EN, T::UNICO, T::RUT_VALIDO, T::FECHA_EXISTE, T::ES_NULO,
                T::NOW, T::FECHA, T::SUBSTR})
        g.push_back({WORD_NT, {t(k)}, Build::Str, "str"});
    g.push_back({WORD_NT,
                 {t(T::SUBSTR), t(T::LPAREN), TERM, t(T::COMMA), SUM, t(T::COMMA), SUM, t(T::RPAREN)},
                 Build::Substr, "SUBSTR"});
    g.push_back({VALUE_LIST, {}, Build::ListEmpty, "plist"});
    g.push_back({VALUE_LIST, {TERM}, Build::ListOne, "plist"});
    g.push_back({VALUE_LIST, {VALUE_LIST, t(T::COMMA), TERM}, Build::ListAppend, nullptr});
    g.push_back({VARIABLE_LIST, {}, Build::ListEmpty, "plist"});
    g.push_back({VARIABLE_LIST, {t(T::VARIABLE)}, Build::ListOne, "plist"});
    g.push_back({VARIABLE_LIST, {VARIABLE_LIST, t(T::COMMA), t(T::VARIABLE)}, Build::ListAppend, nullptr});
    return g;
}

using TermSet = uint64_t;
static_assert(kTerminals <= 64, "terminal sets are 64-bit masks");

// Actions: 0 error, n > 0 shift to state n - 1, n < 0 reduce by production -n - 1.
struct Tables {
    std::vector<Production> productions;
    std::vector<std::vector<int>> action;  // [state][terminal]
    std::vector<std::vector<int>> go;      // [state][nonterminal], -1 none
    int conflicts = 0;
};

class TableBuilder {
public:
    explicit TableBuilder(Tables& out) : out_(out), g_(out.productions) {}

    void build() {
        computeFirst();
        states_.push_back({{{0, 0}}, {TermSet(1) << t(FormulaToken::END)}});
        index_[states_[0].kernel] = 0;
        // Lookaheads spread between states until nothing changes: states
        // with the same core are one state, which makes the tables LALR(1).
        bool changed = true;
        while (changed) {
            changed = false;
            for (std::size_t i = 0; i < states_.size(); ++i) changed |= expand(i);
        }
        fillTables();
    }

private:
    using Item = std::pair<int, int>;  // production, dot
    struct State {
        std::vector<Item> kernel;
        std::vector<TermSet> lookahead;
    };
    struct Closure {
        std::vector<Item> items;
        std::vector<TermSet> lookahead;
    };

    Tables& out_;
    const std::vector<Production>& g_;
    std::vector<State> states_;
    std::map<std::vector<Item>, int> index_;
    std::vector<std::map<int, int>> transitions_;
    std::vector<TermSet> first_ = std::vector<TermSet>(SYMBOL_COUNT, 0);
    std::vector<bool> nullable_ = std::vector<bool>(SYMBOL_COUNT, false);

    void computeFirst() {
        for (int s = 0; s < kTerminals; ++s) first_[s] = TermSet(1) << s;
        bool changed = true;
        while (changed) {
            changed = false;
            for (const Production& p : g_) {
                TermSet f = first_[p.lhs];
                bool allNullable = true;
                for (int s : p.rhs) {
                    f |= first_[s];
                    if (!nullable_[s]) {
                        allNullable = false;
                        break;
                    }
                }
                if (f != first_[p.lhs]) first_[p.lhs] = f, changed = true;
                if (allNullable && !nullable_[p.lhs]) nullable_[p.lhs] = true, changed = true;
            }
        }
    }

    // FIRST of rhs[from..] followed by the lookahead la.
    TermSet firstOf(const std::vector<int>& rhs, std::size_t from, TermSet la) const {
        TermSet f = 0;
        for (std::size_t i = from; i < rhs.size(); ++i) {
            f |= first_[rhs[i]];
            if (!nullable_[rhs[i]]) return f;
        }
        return f | la;
    }

    Closure closure(const State& s) const {
        Closure c{s.kernel, s.lookahead};
        // Items added by the closure have the dot at 0; one per production.
        std::vector<int> added(g_.size(), -1);
        bool changed = true;
        while (changed) {
            changed = false;
            for (std::size_t i = 0; i < c.items.size(); ++i) {
                const Production& p = g_[c.items[i].first];
                const std::size_t dot = static_cast<std::size_t>(c.items[i].second);
                if (dot >= p.rhs.size() || p.rhs[dot] < kTerminals) continue;
                const TermSet la = firstOf(p.rhs, dot + 1, c.lookahead[i]);
                for (std::size_t q = 0; q < g_.size(); ++q) {
                    if (g_[q].lhs != p.rhs[dot]) continue;
                    if (added[q] < 0) {
                        added[q] = static_cast<int>(c.items.size());
                        c.items.push_back({static_cast<int>(q), 0});
                        c.lookahead.push_back(la);
                        changed = true;
                    } else if ((c.lookahead[added[q]] | la) != c.lookahead[added[q]]) {
                        c.lookahead[added[q]] |= la;
                        changed = true;
                    }
                }
            }
        }
        return c;
    }

    bool expand(std::size_t i) {
        const Closure c = closure(states_[i]);
        std::map<int, State> next;
        for (std::size_t k = 0; k < c.items.size(); ++k) {
            const Production& p = g_[c.items[k].first];
            const std::size_t dot = static_cast<std::size_t>(c.items[k].second);
            if (dot >= p.rhs.size()) continue;
            State& n = next[p.rhs[dot]];
            n.kernel.push_back({c.items[k].first, c.items[k].second + 1});
            n.lookahead.push_back(c.lookahead[k]);
        }
        bool changed = false;
        if (transitions_.size() < states_.size()) transitions_.resize(states_.size());
        for (auto& [symbol, n] : next) {
            // Kernels are kept sorted so that equal cores compare equal.
            std::vector<std::size_t> order(n.kernel.size());
            for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
            std::sort(order.begin(), order.end(), [&kernel = n.kernel](std::size_t a, std::size_t b) { return kernel[a] < kernel[b]; });
            State sorted;
            for (std::size_t k : order) {
                if (!sorted.kernel.empty() && sorted.kernel.back() == n.kernel[k]) {
                    sorted.lookahead.back() |= n.lookahead[k];
                } else {
                    sorted.kernel.push_back(n.kernel[k]);
                    sorted.lookahead.push_back(n.lookahead[k]);
                }
            }
            auto found = index_.find(sorted.kernel);
            int target;
            if (found == index_.end()) {
                target = static_cast<int>(states_.size());
                index_[sorted.kernel] = target;
                states_.push_back(std::move(sorted));
                transitions_.resize(states_.size());
                changed = true;
            } else {
                target = found->second;
                State& old = states_[static_cast<std::size_t>(target)];
                for (std::size_t k = 0; k < old.kernel.size(); ++k) {
                    if ((old.lookahead[k] | sorted.lookahead[k]) != old.lookahead[k]) {
                        old.lookahead[k] |= sorted.lookahead[k];
                        changed = true;
                    }
                }
            }
            transitions_[i][symbol] = target;
        }
        return changed;
    }

    void fillTables() {
        const std::size_t n = states_.size();
        out_.action.assign(n, std::vector<int>(kTerminals, 0));
        out_.go.assign(n, std::vector<int>(kNonterminals, -1));
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<int>& act = out_.action[i];
            for (const auto& [symbol, target] : transitions_[i]) {
                if (symbol < kTerminals)
                    act[static_cast<std::size_t>(symbol)] = target + 1;
                else
                    out_.go[i][static_cast<std::size_t>(symbol - kTerminals)] = target;
            }
            const Closure c = closure(states_[i]);
            std::vector<int> votes(g_.size(), 0);
            for (std::size_t k = 0; k < c.items.size(); ++k) {
                const int prod = c.items[k].first;
                if (static_cast<std::size_t>(c.items[k].second) != g_[prod].rhs.size()) continue;
                for (int term = 0; term < kTerminals; ++term) {
                    if (!(c.lookahead[k] & (TermSet(1) << term))) continue;
                    int& a = act[static_cast<std::size_t>(term)];
                    if (a > 0) {
                        ++out_.conflicts;  // shift wins
                    } else if (a < 0) {
                        ++out_.conflicts;  // the earlier production wins
                        a = std::max(a, -prod - 1);
                    } else {
                        a = -prod - 1;
                    }
                }
            }
            // The commonest reduction of a state is also taken on tokens it
            // has no action for; the error then shows in the next state, and
            // no token is shifted that the grammar would reject.
            for (int a : act)
                if (a < 0) ++votes[static_cast<std::size_t>(-a - 1)];
            int best = -1;
            for (std::size_t p = 1; p < votes.size(); ++p)
                if (votes[p] > 0 && (best < 0 || votes[p] > votes[static_cast<std::size_t>(best)]))
                    best = static_cast<int>(p);
            if (best > 0)
                for (int& a : act)
                    if (a == 0) a = -best - 1;
        }
    }
};

const Tables& tables() {
    static const Tables built = [] {
        Tables tb;
        tb.productions = grammar();
        TableBuilder(tb).build();
        assert(tb.conflicts == 0);
        return tb;
    }();
    return built;
}

// Node helpers. Every node comes from these and goes through freeParseTree.

FormulaNode* makeNode(const char* name, std::size_t length, uint32_t childCount) {
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), name, length);
    text[length] = '\0';
    std::unique_ptr<FormulaNode*[]> kids(childCount ? new FormulaNode*[childCount]() : nullptr);
    FormulaNode* node = new FormulaNode{text.get(), childCount, kids.get()};
    text.release();
    kids.release();
    return node;
}

// The parser's stack (at most kStackDepth entries, the start state's
// included) and everything it owns: a failed or abandoned parse frees every
// node it built exactly once.
constexpr std::size_t kStackDepth = 100;

struct Entry {
    int state;
    FormulaNode* value;
};

class Parser {
public:
    explicit Parser(const Tables& tb) : tb_(tb) {
        stack_.reserve(kStackDepth);
        stack_.push_back({0, nullptr});
    }
    ~Parser() {
        for (Entry& e : stack_) freeParseTree(e.value, true);
        freeParseTree(result_, true);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Hands one token to the parser; leaf is the token's leaf (null for END)
    // and is owned from here on. False once the parse is over.
    bool feed(FormulaToken kind, FormulaTree leaf) {
        const std::size_t term = static_cast<std::size_t>(kind);
        for (;;) {
            const int a = tb_.action[static_cast<std::size_t>(stack_.back().state)][term];
            if (a > 0) {
                if (!push(a - 1, leaf.get())) return false;
                leaf.release();
                return true;
            }
            if (a < 0) {
                const std::size_t prod = static_cast<std::size_t>(-a - 1);
                if (tb_.productions[prod].build == Build::Accept) {
                    result_ = stack_.back().value;
                    stack_.back().value = nullptr;
                    done_ = true;
                    return false;
                }
                if (!reduce(prod)) return false;
                continue;
            }
            // No action: the token is dropped and parsing goes on with the
            // next one; at the end the parse has failed.
            ++errors_;
            if (kind == FormulaToken::END) abandon();
            return kind != FormulaToken::END;
        }
    }

    // The tree of a clean parse, handed over to the caller; null otherwise.
    FormulaNode* take() {
        if (!done_ || errors_ > 0) return nullptr;
        FormulaNode* r = result_;
        result_ = nullptr;
        return r;
    }
    bool recordedNode() const { return recorded_; }

private:
    const Tables& tb_;
    std::vector<Entry> stack_;
    FormulaNode* result_ = nullptr;
    uint32_t errors_ = 0;
    bool recorded_ = false;
    bool done_ = false;

    void abandon() {
        for (Entry& e : stack_) freeParseTree(e.value, true);
        stack_.clear();
        done_ = true;
    }

    bool push(int state, FormulaNode* value) {
        if (stack_.size() >= kStackDepth) {
            // Too deeply nested: rejected like any syntax error. value stays
            // with the caller, which frees it.
            ++errors_;
            abandon();
            return false;
        }
        stack_.push_back({state, value});
        return true;
    }

    bool reduce(std::size_t prodIndex) {
        const Production& p = tb_.productions[prodIndex];
        const std::size_t n = p.rhs.size();
        // The right side's values, owned here until placed in the new node.
        std::vector<FormulaTree> v;
        v.reserve(n);
        for (std::size_t i = stack_.size() - n; i < stack_.size(); ++i) v.emplace_back(stack_[i].value);
        stack_.resize(stack_.size() - n);

        FormulaTree node = build(p, v);
        if (p.build != Build::SameUnrecorded && p.build != Build::Other) recorded_ = node != nullptr;
        const int target = tb_.go[static_cast<std::size_t>(stack_.back().state)][static_cast<std::size_t>(p.lhs - kTerminals)];
        assert(target >= 0);
        if (!push(target, node.get())) return false;
        node.release();
        return true;
    }

    static FormulaNode* named(const char* name, std::initializer_list<FormulaTree*> kids) {
        FormulaNode* node = makeNode(name, std::strlen(name), static_cast<uint32_t>(kids.size()));
        uint32_t i = 0;
        for (FormulaTree* k : kids) node->children[i++] = k->release();
        return node;
    }

    static void giveChild(FormulaNode* leaf, FormulaTree& child) {
        FormulaNode** kids = new FormulaNode*[1];
        kids[0] = child.release();
        delete[] leaf->children;
        leaf->children = kids;
        leaf->childCount = 1;
    }

    FormulaTree build(const Production& p, std::vector<FormulaTree>& v) {
        switch (p.build) {
        case Build::Accept:
            break;
        case Build::Root:
            return FormulaTree(named(p.name, {&v[0]}));
        case Build::RootUnico:
            giveChild(v[0].get(), v[2]);
            return FormulaTree(named(p.name, {&v[0]}));
        case Build::Same:
        case Build::SameUnrecorded:
            return std::move(v[0]);
        case Build::Inner:
            return std::move(v[1]);
        case Build::Binary:
        case Build::Segment:
            return FormulaTree(named(p.name, {&v[0], &v[2]}));
        case Build::Compare:
            return FormulaTree(named(v[1]->name, {&v[0], &v[2]}));
        case Build::No:
        case Build::Call:
            return FormulaTree(named(p.name, {&v[2]}));
        case Build::If:
        case Build::Substr:
            return FormulaTree(named(p.name, {&v[2], &v[4], &v[6]}));
        case Build::Cond:
            return std::move(v[2]);
        case Build::Check:
            giveChild(v[0].get(), v[2]);
            return std::move(v[0]);
        case Build::En:
            return FormulaTree(named(p.name, {&v[0], &v[3]}));
        case Build::ListOne:
            return FormulaTree(named(p.name, {&v[0]}));
        case Build::ListEmpty:
            return FormulaTree(named(p.name, {}));
        case Build::ListAppend: {
            FormulaNode* old = v[0].get();
            FormulaNode* grown = makeNode(old->name, std::strlen(old->name), old->childCount + 1);
            for (uint32_t i = 0; i < old->childCount; ++i) grown->children[i] = old->children[i];
            grown->children[old->childCount] = v[2].release();
            freeParseTree(v[0].release(), false);
            return FormulaTree(grown);
        }
        case Build::Unary:
            return FormulaTree(named(p.name, {&v[0], &v[1]}));
        case Build::Now:
            return FormulaTree(named(p.name, {}));
        case Build::Period:
            v[0]->name[std::strlen(v[0]->name) - 1] = '\0';
            return FormulaTree(named(p.name, {&v[0]}));
        case Build::Other:
            ++errors_;
            return nullptr;
        case Build::Str:
            return FormulaTree(named(p.name, {&v[0]}));
        }
        return nullptr;
    }
};

// The stack bounds nesting by brackets, but operators that group to the left
// ("1 + 1 + ...") build a chain of any length, and every walker of a tree
// recurses along it: a tree deeper than this is rejected as too deeply nested.
constexpr std::size_t kMaxTreeDepth = 1000;

bool tooDeep(const FormulaNode* root) {
    std::vector<std::pair<const FormulaNode*, std::size_t>> pending{{root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxTreeDepth) return true;
        for (uint32_t i = 0; i < node->childCount; ++i) {
            if (node->children[i]) pending.push_back({node->children[i], depth + 1});
        }
    }
    return false;
}

}  // namespace

FormulaNode* parseFormula(const char* text, uint32_t* error) {
    FormulaNode* root = nullptr;
    bool recorded = false;
    try {
        const Tables& tb = tables();
        FormulaScanner scanner(text);
        Parser parser(tb);
        bool going = true;
        while (going) {
            const FormulaToken kind = scanner.next();
            if (kind == FormulaToken::END) {
                parser.feed(kind, nullptr);
                break;
            }
            going = parser.feed(kind, FormulaTree(makeNode(scanner.text(), scanner.length(), 0)));
        }
        root = parser.take();
        recorded = root != nullptr || parser.recordedNode();
        if (root && tooDeep(root)) {
            freeParseTree(root, true);
            root = nullptr;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the formula is reported as not parsed.
        root = nullptr;
        recorded = true;
    }
    if (!recorded) std::fputs("Root is null\n", stdout);
    if (error) *error = root ? 0 : 1;
    return root;
}

void freeParseTree(FormulaNode* node, bool recursive) {
    if (!node) return;
    // Without recursion: a failed parse may hand over a chain of any length.
    std::vector<FormulaNode*> pending{node};
    while (!pending.empty()) {
        FormulaNode* n = pending.back();
        pending.pop_back();
        if (recursive) {
            for (uint32_t i = 0; i < n->childCount; ++i) {
                if (n->children[i]) pending.push_back(n->children[i]);
            }
        }
        delete[] n->children;
        delete[] n->name;
        delete n;
    }
}
