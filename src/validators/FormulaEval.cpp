/*
 * Evaluates a formula tree against one row of text values, giving a truth value or a typed value
 * such as an exact rational, a date, a count of months or days, or a text. The entry points fetch
 * the cache kept in the context, drop variable bindings made for other maps, and run an Evaluator.
 * Its boolean() walks the conditions and calls value() for the operands of comparisons and lists.
 * A failure writes the message and returns false through the levels above. Text results can view
 * the row or the tree, so both must outlive them.
 */
#include "FormulaEval.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "Util.h"

// ---- FormulaValue -----------------------------------------------------------

FormulaValue& FormulaValue::operator=(const FormulaValue& other) {
    if (this == &other) return *this;
    kind = other.kind;
    number = other.number;
    textOwned = other.textOwned;
    if (textOwned) {
        ownedText = other.ownedText;
        // The view has to point at this object's own copy; other.text would view the other
        // object's buffer and dangle once that is gone.
        text = ownedText;
    } else {
        ownedText.clear();
        text = other.text;
    }
    std::memcpy(date, other.date, sizeof date);
    return *this;
}

// Swaps the number and any owned text instead of copying, so storage is reused on both sides. The
// view is set again after the swap because a short string can live inside the string object
// itself, where its address does not move with it. The source may be left with this object's
// former number and text, so assign to it before reading it again.
FormulaValue& FormulaValue::operator=(FormulaValue&& other) noexcept {
    if (this == &other) return *this;
    kind = other.kind;
    mpq_swap(number.get_mpq_t(), other.number.get_mpq_t());
    textOwned = other.textOwned;
    if (textOwned) {
        ownedText.swap(other.ownedText);
        text = ownedText;
    } else {
        text = other.text;
    }
    std::memcpy(date, other.date, sizeof date);
    return *this;
}

// ---- Cache --------------------------------------------------------------------

namespace {

constexpr int32_t kDeclared = -1;  // wanted kind: the field's own

// What a '#' leaf resolved to. The map is keyed by node address, which a later tree can reuse for
// another leaf, so the text is kept to detect that. The position is an index into the row and
// counts only when found is true.
struct VarBinding {
    std::string text;  // the leaf's text the binding was made for
    std::string id;
    bool found = false;
    int32_t position = 0;
    int32_t kind = kDeclared;
};

// A parsed literal. Failures are kept too, with ok false, so a malformed number is not scanned
// again for each row.
struct NumberLiteral {
    std::string text;
    bool ok = false;
    int32_t kind = VALUE_INTEGER;
    mpq_class value;
};

// A context used with many short-lived trees would otherwise grow for ever.
constexpr std::size_t kMaxCachedLeaves = 4096;

}  // namespace

// Work kept between evaluations so that later rows skip field lookups and number parsing. Dropping
// it between two evaluations costs time but changes no result.
struct EvalCache {
    // What the variable bindings were made against.
    const FieldPositionMap* positions = nullptr;
    const FieldKindMap* kinds = nullptr;
    std::string currentFieldId;

    std::unordered_map<const FormulaNode*, VarBinding> vars;
    std::unordered_map<const FormulaNode*, NumberLiteral> numbers;

    // One scratch value per depth of the tree; see the note on depths below.
    std::deque<FormulaValue> slots;
    // These must stay apart: textB holds the left text of an EN for its whole loop, while textA is
    // overwritten by FECHA and by the evaluated elements of that loop.
    std::string textA, textB;

    // Callers hold these references while deeper levels add slots. A deque does not move its
    // elements when it grows at the end; a vector would, and would leave those references
    // dangling.
    FormulaValue& slot(int depth) {
        while (slots.size() <= static_cast<std::size_t>(depth)) slots.emplace_back();
        return slots[static_cast<std::size_t>(depth)];
    }

    // Compares the maps by address, not by content, so a map refilled in place goes unnoticed
    // here; buildEvalCtx calls forgetBindings for that case. The number literals stay, since their
    // values do not depend on the context.
    void check(const EvalCtx& ctx) {
        if (positions != ctx.positions || kinds != ctx.valueKinds ||
            currentFieldId != ctx.currentFieldId) {
            vars.clear();
            positions = ctx.positions;
            kinds = ctx.valueKinds;
            currentFieldId = ctx.currentFieldId;
        }
    }
};

EvalMemo::EvalMemo() = default;
// Defined after EvalCache so that deleting the cache sees a complete type.
EvalMemo::~EvalMemo() = default;
// A copy starts with no cache, so two contexts do not write into the same scratch values. Copy
// assignment also drops the cache the target had, because its bindings belonged to the replaced
// context.
EvalMemo::EvalMemo(const EvalMemo&) {}
EvalMemo& EvalMemo::operator=(const EvalMemo&) {
    cache.reset();
    return *this;
}
EvalMemo::EvalMemo(EvalMemo&&) noexcept = default;
EvalMemo& EvalMemo::operator=(EvalMemo&&) noexcept = default;

// Creates the cache on first use even though it is const. The reference holds until clear() or an
// assignment to this memo.
EvalCache& EvalMemo::get() const {
    if (!cache) cache.reset(new EvalCache());
    return *cache;
}

void EvalMemo::clear() const { cache.reset(); }

// ---- Helpers ------------------------------------------------------------------

namespace {

// Gives null for a null node, an index past the end or a missing array, so lookups can be chained
// on an incomplete tree. value() turns that null into a failure, while boolean() reads it as
// false.
const FormulaNode* child(const FormulaNode* node, uint32_t i) {
    return (node && i < node->childCount && node->children) ? node->children[i] : nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Same rules as Util::isInteger and Util::isNumber, on a view of the bytes so
// that row values are tested in place.
bool isIntegerForm(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Refuses the empty text and a sign with no digits.
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!isDigit(s[i])) return false;
    return true;
}

bool isDecimalForm(std::string_view s) {
    std::size_t dot = s.find('.');
    if (dot == std::string_view::npos) return isIntegerForm(s);
    // Both sides of the point need digits: "-0.5" passes, while ".5", "5." and "1.2.3" do not.
    if (!isIntegerForm(s.substr(0, dot))) return false;
    std::string_view frac = s.substr(dot + 1);
    if (frac.empty()) return false;
    for (char c : frac)
        if (!isDigit(c)) return false;
    return true;
}

// Integer form read into an int (value range of the date parts only).
int smallInteger(std::string_view s) {
    // There is no overflow check, as callers pass at most four bytes that are already in integer
    // form.
    bool negative = false;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int v = 0;
    for (; i < s.size(); ++i) v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

// Looser than isCalendarDate, since the day is checked against 31 and not against the month's
// length: "20230231" passes. Fields declared as dates are held to this form, so date arithmetic
// has to cope with such days.
bool isDateForm(std::string_view s) {
    if (s.size() != 8) return false;
    if (!isIntegerForm(s.substr(0, 4)) || !isIntegerForm(s.substr(4, 2)) ||
        !isIntegerForm(s.substr(6, 2)))
        return false;
    int m = smallInteger(s.substr(4, 2));
    int d = smallInteger(s.substr(6, 2));
    return m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

void dateParts(std::string_view s, int& y, int& m, int& d) {
    y = smallInteger(s.substr(0, 4));
    m = smallInteger(s.substr(4, 2));
    d = smallInteger(s.substr(6, 2));
}

// Eight bytes whose parts are integers forming a real date (year 1582 on).
bool isCalendarDate(std::string_view s) {
    if (s.size() != 8 || !isIntegerForm(s.substr(0, 4)) || !isIntegerForm(s.substr(4, 2)) ||
        !isIntegerForm(s.substr(6, 2)))
        return false;
    int y, m, d;
    dateParts(s, y, m, d);
    return Util::isValidDate(y, m, d);
}

// Year 0..9999, month 1..12, day 1..31 as eight digits.
void writeDate(char* out, int y, int m, int d) {
    int parts[3] = {y, m, d};
    int widths[3] = {4, 2, 2};
    int pos = 0;
    for (int p = 0; p < 3; ++p) {
        int v = parts[p];
        // Filling each part from its last digit gives the leading zeros: month 3 becomes "03".
        for (int i = widths[p] - 1; i >= 0; --i) {
            out[pos + i] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        pos += widths[p];
    }
}

// The last index is 18, which matches the 18-digit limit in readDecimal; 10^18 is also the largest
// power of ten that fits in 64 signed bits.
const int64_t kPow10[] = {1LL,
                          10LL,
                          100LL,
                          1000LL,
                          10000LL,
                          100000LL,
                          1000000LL,
                          10000000LL,
                          100000000LL,
                          1000000000LL,
                          10000000000LL,
                          100000000000LL,
                          1000000000000LL,
                          10000000000000LL,
                          100000000000000LL,
                          1000000000000000LL,
                          10000000000000000LL,
                          100000000000000000LL,
                          1000000000000000000LL};

// Reads a text already known to be in decimal form into out, exactly.
// Up to 18 digits go through a machine integer, longer ones through GMP's
// own reader.
void readDecimal(std::string_view s, mpq_class& out) {
    // Decimal form guarantees at least one byte, so s[0] can be read. The point is dropped and the
    // digits go over a power of ten: "-12.50" becomes -1250/100, then -25/2 once reduced.
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    std::size_t dot = s.find('.', i);
    std::string_view whole = s.substr(i, dot == std::string_view::npos ? std::string_view::npos
                                                                        : dot - i);
    std::string_view frac =
        dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    if (whole.size() + frac.size() <= 18) {
        int64_t v = 0;
        for (char c : whole) v = v * 10 + (c - '0');
        for (char c : frac) v = v * 10 + (c - '0');
        if (negative) v = -v;
        mpz_set_si(out.get_num_mpz_t(), static_cast<long>(v));
        mpz_set_si(out.get_den_mpz_t(), static_cast<long>(kPow10[frac.size()]));
    } else {
        std::string digits;
        digits.reserve(whole.size() + frac.size() + 1);
        // mpz_set_str accepts a leading '-' but not a '+', so only the minus is put back.
        if (negative) digits += '-';
        digits.append(whole.data(), whole.size());
        digits.append(frac.data(), frac.size());
        mpz_set_str(out.get_num_mpz_t(), digits.c_str(), 10);
        mpz_ui_pow_ui(out.get_den_mpz_t(), 10, frac.size());
    }
    // GMP's rational functions expect lowest terms, and so does the text form, where 0.50 must
    // read "1/2". Without a fraction the denominator is 1 and there is nothing to reduce.
    if (!frac.empty()) out.canonicalize();
}

void appendMpz(const mpz_t z, std::string& out) {
    if (mpz_fits_slong_p(z)) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, mpz_get_si(z));
        out.append(buf, r.ptr);
        return;
    }
    std::size_t start = out.size();
    // mpz_sizeinbase can be one too high, and the 2 leaves room for a sign and the terminating
    // zero, so the true length is measured afterwards.
    out.resize(start + mpz_sizeinbase(z, 10) + 2);
    mpz_get_str(&out[start], 10, z);
    out.resize(start + std::strlen(&out[start]));
}

// Writes a whole number without a denominator and any other as a fraction: 3 gives "3", 2.5 gives
// "5/2". FECHA and EN work on this text, so a change here changes their results.
void appendRational(const mpq_class& q, std::string& out) {
    appendMpz(q.get_num_mpz_t(), out);
    if (mpz_cmp_ui(q.get_den_mpz_t(), 1) != 0) {
        out += '/';
        appendMpz(q.get_den_mpz_t(), out);
    }
}

// Days since 1970-01-01 of a proleptic Gregorian date (any int64 range used
// here), and back.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Counts years from March, which puts the leap day at the end of the year, in eras of 400
    // years or 146097 days. For 1970-01-01 the year becomes 1969, so era 4, year 369 of the era,
    // day 306 of the year and day 135080 of the era; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil. The corrections with 1460, 36524 and 146096 take out the leap days
// before the division by 365, so the last day of a cycle does not spill into the next year. Day 0
// gives day 135080 of era 4, year 369, day 306, month index 10, and so 1970-01-01.
void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

const char* const kMsgNotVariable = "Se esperaba variable con caracter inicial #, se encontro ";
const char* const kMsgNoField = "No se encontró campo con id ";
const char* const kMsgUnknown = "Expresión desconocida o no implementada en el lenguaje: ";
const char* const kMsgMonthsBefore =
    "Error: no fue posible hacer la suma de meses pues resulta una fecha previa al año 1";
const char* const kMsgMonthsAfter =
    "Error: no fue posible hacer la suma de meses pues resulta una fecha posterior al año 9999";
const char* const kMsgDays = "Error: no fue posible hacer la suma de dias";

std::string nameOf(const FormulaNode* node) {
    return (node && node->name) ? std::string(node->name) : std::string();
}


// Node names, told apart by their first byte and at most one comparison:
// this runs for every node of every row.
enum class Node {
    Unknown, Arith, Fecha, Months, Days, Now, Round, Unary, Substr, Str, Variable, Number,
    Root, Unico, Or, And, No, Rut, EsNulo, FechaExiste, If, Cond, Compare, True, False, En
};

bool is(const char* n, const char* name) { return std::strcmp(n, name) == 0; }

// Needs a name that is not null; an empty one gives Unknown. The first byte is enough for Variable
// and Number, and variable() and numberLeaf() check the rest. A name such as "-5" is Unknown, so
// negative literals have to come as a unary_expression over a plain number.
Node classify(const char* n) {
    switch (n[0]) {
    case '+': case '-': case '*': case '/': return n[1] == '\0' ? Node::Arith : Node::Unknown;
    case '=': return n[1] == '\0' ? Node::Compare : Node::Unknown;
    case '<': return n[1] == '\0' || ((n[1] == '=' || n[1] == '>') && n[2] == '\0') ? Node::Compare : Node::Unknown;
    case '>': return n[1] == '\0' || (n[1] == '=' && n[2] == '\0') ? Node::Compare : Node::Unknown;
    case '#': return Node::Variable;
    case 'f': return is(n, "fecha") ? Node::Fecha : Node::Unknown;
    case 'm': return is(n, "month_expression") ? Node::Months : Node::Unknown;
    case 'd': return is(n, "day_expression") ? Node::Days : Node::Unknown;
    case 'r': return is(n, "root") ? Node::Root : is(n, "round_nearest_integer") ? Node::Round : Node::Unknown;
    case 'u': return is(n, "unary_expression") ? Node::Unary : Node::Unknown;
    case 's': return is(n, "str") ? Node::Str : Node::Unknown;
    case 'S': return is(n, "SUBSTR") ? Node::Substr : Node::Unknown;
    case 'U': return is(n, "UNICO") ? Node::Unico : Node::Unknown;
    case 'o': return is(n, "or") ? Node::Or : Node::Unknown;
    case 'a': return is(n, "and") ? Node::And : Node::Unknown;
    case 'n': return is(n, "no") ? Node::No : Node::Unknown;
    case 'R': return is(n, "RUT_VALIDO") ? Node::Rut : Node::Unknown;
    case 'E': return is(n, "ES_NULO") ? Node::EsNulo : Node::Unknown;
    case 'F':
        return is(n, "FUNC_NOW") ? Node::Now : is(n, "FECHA_EXISTE") ? Node::FechaExiste
             : is(n, "FALSO") ? Node::False : Node::Unknown;
    case 'i': return is(n, "if") ? Node::If : Node::Unknown;
    case 'c': return is(n, "cond") ? Node::Cond : Node::Unknown;
    case 'V': return is(n, "VERDADERO") ? Node::True : Node::Unknown;
    case 'e': return is(n, "en") ? Node::En : Node::Unknown;
    default: return isDigit(n[0]) ? Node::Number : Node::Unknown;
    }
}

// ---- The evaluator ----------------------------------------------------------
//
// Depths: an evaluation at depth k may use the cache's scratch slots k and
// above and must leave those below alone, so values held by the callers up
// the tree survive. Values are computed in place into the slot or the out
// value the caller gives, which keeps the GMP storage of earlier rows.

class Evaluator {
public:
    Evaluator(const EvalCtx& ctx, EvalCache& cache, std::string& message)
        : ctx(ctx), cache(cache), message(message) {
        // A context without a row reads as an empty row, so a variable fails with a message
        // instead of going through a null pointer.
        static const std::vector<std::string> kNoValues;
        rows = ctx.rowValues ? ctx.rowValues : &kNoValues;
    }

    // The return tells success, not the result. After false the message is set and out must not be
    // used.
    bool value(const FormulaNode* node, int depth, FormulaValue& out);
    bool boolean(const FormulaNode* node, int depth, bool& out);

private:
    // Returns false so that a caller can record the message and leave in one statement.
    bool fail(std::string text) {
        message = std::move(text);
        return false;
    }

    const VarBinding& bind(const FormulaNode* node);
    bool variable(const FormulaNode* node, int32_t wanted, FormulaValue& out);
    bool arithmetic(const FormulaNode* node, int depth, FormulaValue& out);
    bool dateArithmetic(FormulaValue& date, const FormulaValue& count, char op);
    bool countExpression(const FormulaNode* node, int32_t kind, FormulaValue& out);
    bool numberLeaf(const FormulaNode* node, FormulaValue& out);
    bool str(const FormulaNode* node, FormulaValue& out);
    bool substr(const FormulaNode* node, int depth, FormulaValue& out);
    bool compare(const FormulaNode* node, int depth, bool& out);
    bool en(const FormulaNode* node, int depth, bool& out);

    const EvalCtx& ctx;
    EvalCache& cache;
    std::string& message;
    const std::vector<std::string>* rows;
};

// Finds or makes the binding of a '#' leaf; the caller has already checked the name. The reference
// holds until the map is cleared, which a later bind can do once the map is full, so use it before
// evaluating another node.
const VarBinding& Evaluator::bind(const FormulaNode* node) {
    auto it = cache.vars.find(node);
    if (it != cache.vars.end() && it->second.text == node->name) return it->second;
    if (cache.vars.size() >= kMaxCachedLeaves) cache.vars.clear();
    VarBinding& b = cache.vars[node];
    b.text = node->name;
    // An 'A' right after the '#' selects the context's current field, whatever follows it;
    // otherwise the text after the '#' is the field id.
    b.id = node->name[1] == 'A' ? ctx.currentFieldId : std::string(node->name + 1);
    b.found = false;
    b.position = 0;
    b.kind = kDeclared;
    if (ctx.positions) {
        auto p = ctx.positions->find(b.id);
        if (p != ctx.positions->end()) {
            b.found = true;
            b.position = p->second;
        }
    }
    if (ctx.valueKinds) {
        auto k = ctx.valueKinds->find(b.id);
        if (k != ctx.valueKinds->end()) b.kind = k->second;
    }
    return b;
}

bool Evaluator::variable(const FormulaNode* node, int32_t wanted, FormulaValue& out) {
    if (!node || !node->name || node->name[0] != '#')
        return fail(kMsgNotVariable + nameOf(node));
    const VarBinding& b = bind(node);
    if (!b.found) return fail(kMsgNoField + b.id);
    // RUT_VALIDO and ES_NULO ask for text and FECHA_EXISTE for a date, which overrides the
    // declared kind; the other callers take the field's own.
    int32_t kind = wanted == kDeclared ? b.kind : wanted;
    if (b.position < 0 || static_cast<std::size_t>(b.position) >= rows->size())
        return fail("Posición " + std::to_string(b.position) + " asociada a id " + b.id +
                    " no existe");
    const std::string& raw = (*rows)[static_cast<std::size_t>(b.position)];
    std::string_view v(raw);
    switch (kind) {
    case VALUE_TEXT:
        // The value views the row's string without copying it, so the row must not change while
        // the value is in use.
        out.setBorrowedText(raw.data(), raw.size());
        return true;
    case VALUE_INTEGER:
        if (!isIntegerForm(v)) return fail("Se esperaba entero, se encontro " + raw);
        out.kind = VALUE_INTEGER;
        readDecimal(v, out.number);
        return true;
    case VALUE_DECIMAL:
        if (!isDecimalForm(v)) return fail("Se esperaba numero, se encontro " + raw);
        out.kind = VALUE_DECIMAL;
        readDecimal(v, out.number);
        return true;
    case VALUE_DATE:
        if (!isDateForm(v)) return fail("Se esperaba fecha en formato aaaammdd, se encontro " + raw);
        out.setDate(VALUE_DATE, raw.data());
        return true;
    default:
        // Reached with no declared kind, or with one that has no case above, such as time or
        // timestamp. The form of the value then decides: "12" is an integer, "1.5" a decimal, and
        // "12:30" or an empty value is text.
        if (isIntegerForm(v)) {
            out.kind = VALUE_INTEGER;
            readDecimal(v, out.number);
        } else if (isDecimalForm(v)) {
            out.kind = VALUE_DECIMAL;
            readDecimal(v, out.number);
        } else {
            out.setBorrowedText(raw.data(), raw.size());
        }
        return true;
    }
}

bool Evaluator::numberLeaf(const FormulaNode* node, FormulaValue& out) {
    auto it = cache.numbers.find(node);
    if (it == cache.numbers.end() || it->second.text != node->name) {
        if (cache.numbers.size() >= kMaxCachedLeaves) cache.numbers.clear();
        NumberLiteral& lit = cache.numbers[node];
        lit.text = node->name;
        std::string_view s(node->name);
        lit.ok = true;
        if (isIntegerForm(s)) {
            lit.kind = VALUE_INTEGER;
        } else if (isDecimalForm(s)) {
            lit.kind = VALUE_DECIMAL;
        } else {
            lit.ok = false;
        }
        if (lit.ok) readDecimal(s, lit.value);
        // Looked up again because the clear or the insertion above can invalidate the earlier
        // iterator.
        it = cache.numbers.find(node);
    }
    if (!it->second.ok) return fail("Se esperaba número, se encontro " + it->second.text);
    out.kind = it->second.kind;
    // Copies the cached number, because arithmetic works in place on out and would otherwise alter
    // the literal for later rows.
    out.number = it->second.value;
    return true;
}

bool Evaluator::str(const FormulaNode* node, FormulaValue& out) {
    const FormulaNode* leaf = child(node, 0);
    if (!leaf || !leaf->name) return fail(kMsgUnknown + nameOf(node));
    const char* t = leaf->name;
    std::size_t len = std::strlen(t);
    // A leaf with no opening quote is taken as it stands, without decoding escapes.
    if (t[0] != '"') {
        out.setBorrowedText(t, len);
        return true;
    }
    // The closing quote is dropped only when it is a second character, so a lone quote gives an
    // empty text. A text that lacks the closing quote keeps all of its bytes.
    std::size_t end = (len >= 2 && t[len - 1] == '"') ? len - 1 : len;
    std::string_view inner(t + 1, end - 1);
    if (inner.find('\\') == std::string_view::npos) {
        out.setBorrowedText(inner.data(), inner.size());
        return true;
    }
    std::string decoded;
    decoded.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (c != '\\') {
            decoded += c;
            continue;
        }
        // A backslash at the very end yields a zero byte here, which matches no case and is
        // refused like an unknown escape.
        char e = i + 1 < inner.size() ? inner[++i] : '\0';
        switch (e) {
        case '\\': decoded += '\\'; break;
        case 'n': decoded += '\n'; break;
        case 't': decoded += '\t'; break;
        case '"': decoded += '"'; break;
        default: return fail(std::string("Secuencia de escape invalida: \\") + e);
        }
    }
    // The decoded text is a local, so the value must own it; the returns above can borrow because
    // the tree holds the bytes.
    out.setOwnedText(std::move(decoded));
    return true;
}

// n months or days added to a date (op '+'), removed ('-'), or 0 ('*').
bool Evaluator::dateArithmetic(FormulaValue& date, const FormulaValue& count, char op) {
    const bool months = count.kind == VALUE_MONTHS;
    // The numerator is the whole count: countExpression admits only integers, and dividing one
    // count by another is refused.
    const mpz_srcptr num = count.number.get_num_mpz_t();
    int64_t n = 0;
    if (op != '*') {
        // Counts beyond 32 bits cannot give a date of four-digit year.
        if (!mpz_fits_sint_p(num)) {
            if (!months) return fail(kMsgDays);
            // Subtracting a negative count moves forward, so the sign and the operator together
            // decide which message applies.
            const bool backwards = (mpz_sgn(num) < 0) != (op == '-');
            return fail(backwards ? kMsgMonthsBefore : kMsgMonthsAfter);
        }
        n = mpz_get_si(num);
        // The count fits 32 bits by now, so negating it in 64 bits cannot overflow.
        if (op == '-') n = -n;
    }
    int y, m, d;
    dateParts(date.dateText(), y, m, d);
    if (months) {
        // Numbers the months from 1 for January of year 1. January 2023 plus 1 gives 24266, hence
        // year (24266 + 11) / 12 = 2023 and month 24266 - 2022 * 12 = 2. Zero or less lies before
        // year 1.
        int64_t t = (static_cast<int64_t>(y) - 1) * 12 + m + n;
        if (t < 1) return fail(kMsgMonthsBefore);
        int64_t ny = (t + 11) / 12;
        int64_t nm = t - (ny - 1) * 12;
        if (ny > 9999) return fail(kMsgMonthsAfter);
        int last = Util::daysInMonth(static_cast<int>(ny), static_cast<int>(nm));
        // A plain date keeps its day, cut to the month's length: 31 January plus one month is 28
        // or 29 February. A period end stays on the last day: 28 February 2023 plus one month is
        // 31 March.
        int nd = date.kind == VALUE_PERIOD_END ? last : std::min(d, last);
        writeDate(date.date, static_cast<int>(ny), static_cast<int>(nm), nd);
        return true;
    }
    // Counts from the first of the month, so a day the month lacks rolls over: 20230231 plus one
    // day is 4 March 2023.
    int64_t z = daysFromCivil(y, m, 1) + (d - 1) + n;
    int64_t ny, nm, nd;
    civilFromDays(z, ny, nm, nd);
    if (ny < 1 || ny > 9999) return fail(kMsgDays);
    writeDate(date.date, static_cast<int>(ny), static_cast<int>(nm), static_cast<int>(nd));
    return true;
}

bool Evaluator::arithmetic(const FormulaNode* node, int depth, FormulaValue& out) {
    const char op = node->name[0];
    // The left operand is built in out and the right one in this level's slot. Both are evaluated
    // at depth + 1, so neither can overwrite this slot.
    FormulaValue& right = cache.slot(depth);
    if (!value(child(node, 0), depth + 1, out)) return false;
    if (!value(child(node, 1), depth + 1, right)) return false;
    const bool sameCount = (out.kind == VALUE_MONTHS && right.kind == VALUE_MONTHS) ||
                           (out.kind == VALUE_DAYS && right.kind == VALUE_DAYS);
    // Two numbers take any operator. Two counts of the same unit take all but '/', and the result
    // keeps their unit.
    if ((out.isNumber() && right.isNumber()) || (sameCount && op != '/')) {
        mpq_ptr l = out.number.get_mpq_t();
        mpq_srcptr r = right.number.get_mpq_t();
        switch (op) {
        case '+': mpq_add(l, l, r); break;
        case '-': mpq_sub(l, l, r); break;
        case '*': mpq_mul(l, l, r); break;
        default:
            // Tested before mpq_div, which raises a division by zero error that would end the
            // program.
            if (mpq_sgn(r) == 0) return fail("División por cero");
            mpq_div(l, l, r);
        }
        // Two integers keep the integer kind under '/' as well, though the number remains an exact
        // fraction: 7 / 2 is held as 7/2 and not rounded.
        if (!sameCount)
            out.kind = out.kind == VALUE_INTEGER && right.kind == VALUE_INTEGER ? VALUE_INTEGER
                                                                                : VALUE_DECIMAL;
        return true;
    }
    // The date has to be on the left; a count followed by a date ends in the error below.
    if (op != '/' && out.isDate() && (right.kind == VALUE_MONTHS || right.kind == VALUE_DAYS))
        return dateArithmetic(out, right, op);
    // This failure carries an empty message, so callers must detect errors by the error flag and
    // not by the text.
    if (op == '/') return fail(std::string());
    return fail(std::string("El operador ") + op +
                " solo puede ser usado con números, meses o con una fecha y un número de dias o "
                "meses");
}

bool Evaluator::countExpression(const FormulaNode* node, int32_t kind, FormulaValue& out) {
    const FormulaNode* leaf = child(node, 0);
    if (!leaf || !leaf->name) return fail(kMsgUnknown + nameOf(node));
    if (leaf->name[0] == '#') {
        if (!variable(leaf, kDeclared, out)) return false;
        // The kind decides, not the number: a field declared decimal is refused even when its
        // value is "3".
        if (out.kind != VALUE_INTEGER)
            return fail(kind == VALUE_MONTHS
                            ? "Error: al sumar o restar meses a una fecha, deben sumarse meses "
                              "enteros"
                            : "Error: al sumar o restar dias a una fecha, deben sumarse dias "
                              "enteros");
        out.kind = kind;
        return true;
    }
    // Digits as a 32-bit count, saturating.
    int64_t v = 0;
    // Reading stops at the first byte that is not a digit, and a leaf with no leading digit counts
    // as 0. Stopping at INT_MAX keeps v * 10 far from overflow, and a count that large takes any
    // date out of range, so dateArithmetic reports it.
    for (const char* p = leaf->name; isDigit(*p); ++p) {
        v = v * 10 + (*p - '0');
        if (v > INT_MAX) {
            v = INT_MAX;
            break;
        }
    }
    out.kind = kind;
    mpq_set_si(out.number.get_mpq_t(), static_cast<long>(v), 1);
    return true;
}

bool Evaluator::substr(const FormulaNode* node, int depth, FormulaValue& out) {
    // Two slots are held across the evaluations, so the operands run at depth + 2. Each operand's
    // kind is checked before the next one is evaluated, so the first wrong one sets the message.
    FormulaValue& start = cache.slot(depth);
    FormulaValue& length = cache.slot(depth + 1);
    if (!value(child(node, 0), depth + 2, out)) return false;
    if (out.kind != VALUE_TEXT)
        return fail("Se esperaba cadena de texto como primer parámetro de SUBSTR");
    if (!value(child(node, 1), depth + 2, start)) return false;
    if (start.kind != VALUE_INTEGER)
        return fail("Se esperaba número como segundo parámetro de SUBSTR");
    if (!value(child(node, 2), depth + 2, length)) return false;
    if (length.kind != VALUE_INTEGER)
        return fail("Se esperaba número como tercer parámetro de SUBSTR");
    // Magnitudes of the numerators, clamped to the text.
    auto magnitude = [](const mpq_class& q) -> std::size_t {
        mpz_srcptr z = q.get_num_mpz_t();
        // A number of more than 62 bits might not fit the conversion below, so it becomes the
        // largest size: as a start it gives an empty piece, as a length the rest of the text.
        if (mpz_sizeinbase(z, 2) > 62) return SIZE_MAX;
        long v = mpz_get_si(z);
        return static_cast<std::size_t>(v < 0 ? -v : v);
    };
    std::size_t from = magnitude(start.number);
    std::size_t count = magnitude(length.number);
    std::string_view t = out.text;
    // The start counts from 0: start 2 and length 3 on "abcdef" give "cde". The test on the start
    // is needed because string_view::substr throws when it lies past the end.
    std::string_view piece = from >= t.size() ? std::string_view() : t.substr(from, count);
    // The piece views out's own buffer in the owned case, so it is copied to a new string before
    // that buffer is replaced. A borrowed text only has its view narrowed.
    if (out.textOwned) {
        out.setOwnedText(std::string(piece));
    } else {
        out.setBorrowedText(piece.data(), piece.size());
    }
    return true;
}

// Computes into out, which must not be a scratch slot at depth or deeper. Condition nodes such as
// "and" or "=" are refused here as unknown, as is an operator with the wrong number of children.
bool Evaluator::value(const FormulaNode* node, int depth, FormulaValue& out) {
    if (!node || !node->name) return fail(kMsgUnknown);
    const char* n = node->name;
    switch (classify(n)) {
    case Node::Arith:
        if (node->childCount == 2) return arithmetic(node, depth, out);
        break;
    case Node::Fecha: {
        if (!value(child(node, 0), depth + 1, out)) return false;
        // Taken only after the operand is evaluated, because a nested FECHA uses the same buffer.
        // Whatever the operand's kind, its text must be a calendar date: the integer 20230115
        // passes, 20230231 does not.
        std::string& t = cache.textA;
        t.clear();
        appendFormulaValueText(out, t);
        if (!isCalendarDate(t)) return fail("Error: conversión inválida de '" + t + "' a fecha");
        out.setDate(VALUE_DATE, t.data());
        return true;
    }
    case Node::Months: return countExpression(node, VALUE_MONTHS, out);
    case Node::Days: return countExpression(node, VALUE_DAYS, out);
    case Node::Now: {
        // A period outside the calendar has no last day to stand for.
        if (ctx.month < 1 || ctx.month > 12 || ctx.year < 0 || ctx.year > 9999)
            return fail("Error: el plazo (año " + std::to_string(ctx.year) + ", mes " +
                        std::to_string(ctx.month) + ") no es una fecha válida");
        char digits[8];
        writeDate(digits, ctx.year, ctx.month, Util::daysInMonth(ctx.year, ctx.month));
        // The period-end kind, unlike a plain date, makes later month arithmetic stay on the last
        // day of the month.
        out.setDate(VALUE_PERIOD_END, digits);
        return true;
    }
    case Node::Round: {
        if (node->childCount < 1) break;
        if (!value(child(node, 0), depth + 1, out)) return false;
        if (!out.isNumber())
            return fail("Error: intento de calcular parte entera a valor no numérico");
        // floor(x + 1/2) = floor((2 * num + den) / (2 * den))
        mpz_ptr num = out.number.get_num_mpz_t();
        mpz_ptr den = out.number.get_den_mpz_t();
        // The order matters, as the old denominator is added before it is doubled. For 5/2: 10 + 2
        // = 12 over 4 gives 3; for -5/2: -10 + 2 = -8 over 4 gives -2, so halves go up.
        mpz_mul_2exp(num, num, 1);
        mpz_add(num, num, den);
        mpz_mul_2exp(den, den, 1);
        mpz_fdiv_q(num, num, den);
        mpz_set_ui(den, 1);
        out.kind = VALUE_INTEGER;
        return true;
    }
    case Node::Unary: {
        const FormulaNode* sign = child(node, 0);
        // The sign must be a name of exactly one character; otherwise the node is reported as an
        // unknown expression.
        if (!sign || !sign->name || sign->name[0] == '\0' || sign->name[1] != '\0') break;
        if (sign->name[0] != '+' && sign->name[0] != '-')
            return fail(std::string("Error interno: operador unario desconocido: ") + sign->name);
        if (!value(child(node, 1), depth + 1, out)) return false;
        if (out.isNumber() || out.kind == VALUE_MONTHS || out.kind == VALUE_DAYS) {
            if (sign->name[0] == '-') mpq_neg(out.number.get_mpq_t(), out.number.get_mpq_t());
        } else {
            // A sign on a text or a date is no error here: the value turns into none, which has no
            // text and in a comparison satisfies only "<>".
            out.kind = VALUE_NONE;
        }
        return true;
    }
    case Node::Substr:
        if (node->childCount == 3) return substr(node, depth, out);
        break;
    case Node::Number: return numberLeaf(node, out);
    case Node::Str: return str(node, out);
    case Node::Variable: return variable(node, kDeclared, out);
    default: break;
    }
    return fail(kMsgUnknown + std::string(n));
}

bool Evaluator::compare(const FormulaNode* node, int depth, bool& out) {
    FormulaValue& l = cache.slot(depth);
    FormulaValue& r = cache.slot(depth + 1);
    // The left side may use the slot of r as scratch, because r is filled only afterwards; the
    // right side runs one level deeper so that both survive.
    if (!value(child(node, 0), depth + 1, l)) return false;
    if (!value(child(node, 1), depth + 2, r)) return false;
    const char* op = node->name;
    const bool equalOp = op[0] == '=';
    const bool differentOp = op[0] == '<' && op[1] == '>';
    int c;
    if (l.isNumber() && r.isNumber()) {
        c = mpq_cmp(l.number.get_mpq_t(), r.number.get_mpq_t());
    } else if (l.isDate() && r.isDate()) {
        // The digits run from year to day at fixed widths, so byte order is date order.
        c = std::memcmp(l.date, r.date, sizeof l.date);
    } else if (l.kind == VALUE_TEXT && r.kind == VALUE_TEXT) {
        // Texts support only "=" and "<>"; an ordering operator between two texts gives false
        // without an error.
        out = equalOp ? l.text == r.text : differentOp ? l.text != r.text : false;
        return true;
    } else {
        // Operands of unlike kinds, such as a text and a number, count as different: "<>" holds
        // and the other operators do not.
        out = differentOp;
        return true;
    }
    if (equalOp) out = c == 0;
    else if (differentOp) out = c != 0;
    else if (op[0] == '<') out = op[1] == '=' ? c <= 0 : c < 0;
    else out = op[1] == '=' ? c >= 0 : c > 0;
    return true;
}

// Tells whether the left value equals an element of the list, comparing texts and not numbers. The
// search stops at the first match, so an element that would fail after it is not evaluated; one
// that fails before a match makes the whole test fail.
bool Evaluator::en(const FormulaNode* node, int depth, bool& out) {
    FormulaValue& left = cache.slot(depth);
    FormulaValue& item = cache.slot(depth + 1);
    if (!value(child(node, 0), depth + 1, left)) return false;
    // Elements are values (never conditions), so no nested EN can reuse
    // textB; FECHA inside an element uses textA.
    std::string& leftText = cache.textB;
    leftText.clear();
    appendFormulaValueText(left, leftText);
    out = false;
    const FormulaNode* list = child(node, 1);
    // A missing list leaves the answer false without an error.
    for (uint32_t i = 0; list && i < list->childCount; ++i) {
        const FormulaNode* e = list->children[i];
        if (!e || !e->name) continue;
        // Variables and elements with children are evaluated first; a plain leaf is compared by
        // its name as written. An integer field holding "007" has the text "7" and so matches the
        // leaf 7.
        if (e->name[0] == '#' || e->childCount > 0) {
            if (!value(e, depth + 2, item)) return false;
            std::string& t = cache.textA;
            t.clear();
            appendFormulaValueText(item, t);
            if (t == leftText) {
                out = true;
                return true;
            }
        } else if (leftText == e->name) {
            out = true;
            return true;
        }
    }
    return true;
}

// Checks a number of the form digits, dash, check character, using weights 2 to 7 repeated from
// the right, modulo 11. For "1-9" the sum is 1 * 2 = 2 and 11 - 2 = 9, which matches. Dots or
// blanks among the digits are refused.
bool rutValid(std::string_view s) {
    const std::size_t len = s.size();
    if (len < 3 || s[len - 2] != '-') return false;
    for (std::size_t i = 0; i + 2 < len; ++i)
        if (!isDigit(s[i])) return false;
    char c = s[len - 1];
    if (c == 'k') c = 'K';
    if (!isDigit(c) && c != 'K') return false;
    int sum = 0;
    int weight = 2;
    for (std::size_t i = len - 2; i-- > 0;) {
        // Reducing at each step keeps the sum small however many digits there are.
        sum = (sum + (s[i] - '0') * weight) % 11;
        weight = weight == 7 ? 2 : weight + 1;
    }
    // Lies between 1 and 11, and the two values that are not a single digit map to '0' and 'K':
    // "6-K" has sum 12, remainder 1 and so 10.
    const int r = 11 - sum % 11;
    const char expected = r == 11 ? '0' : r == 10 ? 'K' : static_cast<char>('0' + r);
    return c == expected;
}

// A missing node is false and no error, while a node without a name fails. Nested conditions reuse
// the same depth, since no slot is held while one of them is evaluated.
bool Evaluator::boolean(const FormulaNode* node, int depth, bool& out) {
    out = false;
    if (!node) return true;
    if (!node->name) return fail(kMsgUnknown);
    const char* n = node->name;
    switch (classify(n)) {
    case Node::Root: return boolean(child(node, 0), depth, out);
    // UNICO is accepted as a known name and yields false here.
    case Node::Unico: return true;
    case Node::Or:
        // The right side runs only when the left does not settle the answer, so an error in it
        // then stays unseen; "and" below works the same way.
        if (!boolean(child(node, 0), depth, out)) return false;
        if (out) return true;
        return boolean(child(node, 1), depth, out);
    case Node::And:
        if (!boolean(child(node, 0), depth, out)) return false;
        if (!out) return true;
        return boolean(child(node, 1), depth, out);
    case Node::No:
        // A missing operand reads as false, so its negation is true.
        if (!boolean(child(node, 0), depth, out)) return false;
        out = !out;
        return true;
    case Node::Rut: {
        FormulaValue& v = cache.slot(depth);
        // Read as text so that the dash and any leading zeros reach the check as written.
        if (!variable(child(node, 0), VALUE_TEXT, v)) return false;
        out = rutValid(v.text);
        return true;
    }
    case Node::EsNulo: {
        FormulaValue& v = cache.slot(depth);
        if (!variable(child(node, 0), VALUE_TEXT, v)) return false;
        // Reading the field as text avoids a form error on a blank number or date. An empty value
        // counts as null, since all_of holds on an empty range.
        out = std::all_of(v.text.begin(), v.text.end(), [](char c) {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r';
        });
        return true;
    }
    case Node::FechaExiste: {
        FormulaValue& v = cache.slot(depth);
        // A value not in date form is an error, not false; the false answer is for one such as
        // "20230230", whose form is right but whose day does not exist.
        if (!variable(child(node, 0), VALUE_DATE, v)) return false;
        out = isCalendarDate(v.dateText());
        return true;
    }
    case Node::If: {
        bool condition;
        if (!boolean(child(node, 0), depth, condition)) return false;
        // Only the chosen branch runs, and a missing one gives false.
        return boolean(child(node, condition ? 1 : 2), depth, out);
    }
    case Node::Cond:
        // Each child is a pair of condition and result. The first true condition decides and later
        // pairs are not evaluated; when none holds the answer is false.
        for (uint32_t i = 0; i < node->childCount; ++i) {
            const FormulaNode* segment = node->children[i];
            bool condition;
            if (!boolean(child(segment, 0), depth, condition)) return false;
            if (condition) return boolean(child(segment, 1), depth, out);
        }
        return true;
    case Node::Compare: return compare(node, depth, out);
    case Node::True: out = true; return true;
    case Node::False: return true;
    case Node::En: return en(node, depth, out);
    default: return fail(kMsgUnknown + std::string(n));
    }
}

}  // namespace

// ---- Interface ----------------------------------------------------------------

int32_t valueKindOfFieldType(int32_t type) {
    // An unlisted type number is treated as decimal, so values of such a field must have decimal
    // form.
    switch (type) {
    case 1: return VALUE_INTEGER;
    case 2: return VALUE_TEXT;
    case 3: return VALUE_DECIMAL;
    case 4: return VALUE_DATE;
    case 5: return VALUE_TIMESTAMP;
    case 6: return VALUE_TIME;
    default: return VALUE_DECIMAL;
    }
}

void buildEvalCtx(EvalCtx& ctx, const FieldInfoList& fields, FieldPositionMap& positions,
                  FieldKindMap& valueKinds, int32_t year, int32_t month,
                  const std::string& currentFieldId) {
    positions.clear();
    valueKinds.clear();
    for (const auto& entry : fields) {
        positions[entry.first] = static_cast<int32_t>(entry.second.getPosition());
        valueKinds[entry.first] = valueKindOfFieldType(entry.second.getType());
    }
    // The context keeps pointers to the caller's two maps, so these must outlive it.
    ctx.positions = &positions;
    ctx.valueKinds = &valueKinds;
    ctx.year = year;
    ctx.month = month;
    ctx.currentFieldId = currentFieldId;
    // Needed because the same maps may have been refilled, which the address test in
    // EvalCache::check cannot see.
    ctx.forgetBindings();
}

int32_t evalBoolExpression(const FormulaNode* node, const EvalCtx& ctx, int32_t& error,
                           std::string& message) {
    // Writes to the cache through a const context and without a lock, so two threads must not
    // evaluate with one context at the same time.
    EvalCache& cache = ctx.memo.get();
    cache.check(ctx);
    bool result = false;
    if (!Evaluator(ctx, cache, message).boolean(node, 0, result)) {
        // The error is set on failure but not reset on success, so the caller has to clear it
        // beforehand. The 0 returned with it is the same as a false answer.
        error = 1;
        return 0;
    }
    return result ? 1 : 0;
}

FormulaValue evalValueExpression(const FormulaNode* node, const EvalCtx& ctx, int32_t& error,
                                 std::string& message) {
    EvalCache& cache = ctx.memo.get();
    cache.check(ctx);
    FormulaValue result;
    if (!Evaluator(ctx, cache, message).value(node, 0, result)) {
        error = 1;
        // Clears the kind, because a failed evaluation may have left a partial value in the
        // result.
        result.kind = VALUE_NONE;
    }
    return result;
}

// Appends without clearing out, so callers empty a reused buffer first. Counts carry their unit,
// as in "3M" or "3D", and a value of kind none adds nothing.
void appendFormulaValueText(const FormulaValue& value, std::string& out) {
    switch (value.kind) {
    case VALUE_INTEGER:
    case VALUE_DECIMAL:
        appendRational(value.number, out);
        break;
    case VALUE_MONTHS:
    case VALUE_DAYS:
        appendRational(value.number, out);
        out += value.kind == VALUE_MONTHS ? 'M' : 'D';
        break;
    case VALUE_TEXT:
        out.append(value.text.data(), value.text.size());
        break;
    case VALUE_DATE:
    case VALUE_PERIOD_END:
        out.append(value.date, sizeof value.date);
        break;
    default:
        break;
    }
}

std::string formulaValueToText(const FormulaValue& value) {
    std::string out;
    appendFormulaValueText(value, out);
    return out;
}
