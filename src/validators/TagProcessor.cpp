/*
 * Turns a template into the text shown to the user by replacing pieces of it in stages.
 * replaceVariable puts in a check's own variables; process then runs replaceTags once per tag
 * kind, each time with a getter that answers for a key from the field lists, the current row or
 * the formula evaluator. Data put in at either stage goes through markLiteral, and unmark strips
 * the marks only at the very end. The getters live for one process call and hold references into
 * the processor, whose row is its own copy or a bound vector.
 */
#include "TagProcessor.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <locale>
#include <sstream>

#include "FormulaEval.h"
#include "FormulaParser.h"
#include "Util.h"

namespace {

// Marks inserted text (see the header): after each "#" and, when the text
// lands right after a "#", before it. A marker byte of the text itself is
// doubled so that it survives.
const char kMark = '\x1A';

// A value "#FORMULA{" becomes "#", 0x1A, "FORMULA{", which the tag search no longer matches. A
// value with neither "#" nor mark, landing elsewhere than after a "#", needs no change.
std::string markLiteral(const std::string& value, bool afterHash) {
    if (!afterHash && value.find('#') == std::string::npos &&
        value.find(kMark) == std::string::npos)
        return value;
    std::string out;
    out.reserve(value.size() + 4);
    if (afterHash) out += kMark;
    for (char c : value) {
        out += c;
        if (c == '#' || c == kMark) out += kMark;
    }
    return out;
}

// Reads marks from left to right: a pair gives one mark, a single one nothing. A value's "#"
// followed by its own 0x1A is held as "#" and three marks; the first two make the pair, the third
// drops out.
std::string unmark(const std::string& text) {
    if (text.find(kMark) == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kMark) {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == kMark) {
            out += kMark;
            ++i;
        }
    }
    return out;
}

// Integer and decimal values in Spanish form: decimal comma, "." between
// thousands.
std::string spanishNumber(const std::string& value) {
    // The decimal point has to become a comma before points come in between thousands: "1234.5",
    // "1234,5", "1.234,5".
    return Util::formatNumber(Util::replaceAllCopy(value, ".", ","), ".", ",");
}

// Gives 0 for text that is no integer or does not fit 32 bits, such as "2147483648". The "+" is
// stepped over because from_chars does not accept one.
int32_t periodNumber(const std::string& text) {
    if (!Util::isInteger(text)) return 0;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    int32_t v = 0;
    auto r = std::from_chars(begin, text.data() + text.size(), v);
    return r.ec == std::errc() ? v : 0;
}

void replaceTags(std::string& text, const std::string& tag, ContextDataGetter& source, char open,
                 char close) {
    const std::string pattern = "#" + tag + open;
    std::size_t from = 0;
    std::size_t p;
    while ((p = text.find(pattern, from)) != std::string::npos) {
        const std::size_t keyStart = p + pattern.size();
        const std::size_t closing = text.find(close, keyStart - 1);
        if (closing == std::string::npos) {
            from = keyStart;
            continue;
        }
        // The first closing bracket ends the key, so brackets do not nest. In "#VALOR(3)" at 0,
        // keyStart is 7 and closing 8: the key is "3" and nine characters are replaced.
        const std::string key = text.substr(keyStart, closing - keyStart);
        std::string data;
        std::string replacement;
        if (source.getData(key, data)) {
            replacement = markLiteral(data, p > 0 && text[p - 1] == '#');
        } else {
            // The key goes in without new marks: it is cut from the text, where any inserted piece
            // already carries its own.
            replacement = "[campo desconocido id " + key + "]";
        }
        text.replace(p, closing - p + 1, replacement);
        from = p + replacement.size();
    }
}

bool isComparisonNode(const FormulaNode* node) {
    if (!node || !node->name || node->childCount != 2) return false;
    const char* n = node->name;
    return std::strcmp(n, "=") == 0 || std::strcmp(n, "<") == 0 || std::strcmp(n, ">") == 0 ||
           std::strcmp(n, "<=") == 0 || std::strcmp(n, ">=") == 0 || std::strcmp(n, "<>") == 0;
}

}  // namespace

bool FieldNameDataGetter::getData(const std::string& key, std::string& out) {
    FieldInfo field;
    if (!fileSetInfo.findField(key, field)) return false;
    out = field.getName();
    return true;
}

bool ValueDataGetter::getData(const std::string& key, std::string& out) {
    auto it = fields.find(key);
    if (it == fields.end()) return false;
    const uint32_t position = it->second.getPosition();
    // A row too short for the column counts as nothing found, and replaceTags then shows the
    // unknown-field text.
    if (position >= rowValues.size()) return false;
    const std::string& value = rowValues[position];
    const int32_t type = it->second.getType();
    // A value that does not fit its field's numeric type is shown as written, so the user sees the
    // faulty data itself.
    if ((type == 1 && Util::isInteger(value)) || (type == 3 && Util::isNumber(value))) {
        out = spanishNumber(value);
    } else {
        out = value;
    }
    return true;
}

bool FormulaDataGetter::getData(const std::string& key, std::string& out) {
    // " = 0" turns the expression into a condition, the only whole formula
    // the grammar has; its left side is then the value wanted.
    const std::string formula = key + " = 0";
    uint32_t parseError = 0;
    FormulaTree tree(parseFormula(formula.c_str(), &parseError));
    if (!tree || parseError != 0) {
        std::cout << "Formula con sintaxis incorrecta dentro de mensaje de ayuda\n";
        return false;
    }
    // Stays null unless the root has exactly one child; isComparisonNode rejects null, so a key
    // that parses into another shape ends here.
    const FormulaNode* comparison =
        tree->childCount == 1 && tree->children ? tree->children[0] : nullptr;
    if (std::strcmp(tree->name, "root") != 0 || !isComparisonNode(comparison)) {
        std::cout << "Arbol de formula no tiene numero de hijos esperado\n";
        return false;
    }

    EvalCtx ctx;
    FieldPositionMap positions;
    FieldKindMap kinds;
    buildEvalCtx(ctx, fields, positions, kinds, periodNumber(periodYear),
                 periodNumber(periodMonth), valueText);
    ctx.rowValues = &rowValues;
    int32_t error = 0;
    std::string message;
    // Only the left side is evaluated, never the comparison with 0, so the result may also be a
    // text or a date.
    FormulaValue value = evalValueExpression(comparison->children[0], ctx, error, message);
    if (error != 0) {
        std::cout << "Error de interpretacion: " << message << "\n";
        return false;
    }
    switch (value.kind) {
    case VALUE_TEXT:
        out.assign(value.text.data(), value.text.size());
        return true;
    case VALUE_INTEGER:
    case VALUE_DECIMAL: {
        std::ostringstream stream;
        // The classic locale writes a decimal point and no grouping whatever the global locale is,
        // the form spanishNumber starts from.
        stream.imbue(std::locale::classic());
        stream << value.number.get_d();
        out = spanishNumber(stream.str());
        return true;
    }
    case VALUE_DATE:
        out.assign(value.date, sizeof value.date);
        return true;
    default:
        return false;
    }
}

void TagProcessor::setPeriod(const std::string& year, const std::string& month) {
    periodYear = year;
    periodMonth = month;
}

void TagProcessor::setValueText(const std::string& text) { valueText = text; }

// Assignment keeps the storage of the previous row: no allocation per row
// once the longest values have been seen.
void TagProcessor::setRowValues(const std::vector<std::string>& values) {
    rowValues = values;
    // Dropped because getRowValues prefers a bound row to the copy just made.
    boundRow = nullptr;
}

void TagProcessor::keepRowValues() {
    // With nothing bound the copy is already current. Otherwise the bound vector must still be
    // alive here, as it is read once more.
    if (boundRow == nullptr) return;
    rowValues = *boundRow;
    boundRow = nullptr;
}

void TagProcessor::setFieldInfoList(const FieldInfoList& fields) { fieldInfoList = fields; }

void TagProcessor::setFileSetInfo(const FileSetInfo& info) { fileSetInfo = info; }

void TagProcessor::replaceVariable(std::string& text, const std::string& name,
                                   const std::string& value, int32_t type) const {
    // An empty name would be found at every position and the loop would never end.
    if (name.empty()) return;
    std::string formatted = value;
    if ((type == 1 && Util::isInteger(value)) || (type == 3 && Util::isNumber(value)))
        Util::replaceAll(formatted, ".", ",");

    std::size_t from = 0;
    std::size_t p;
    while ((p = text.find(name, from)) != std::string::npos) {
        const std::size_t after = p + name.size();
        // At least three characters must follow, as in "(3)", which also keeps text[after] within
        // the text.
        if (text.size() - after >= 3 && text[after] == '(' &&
            text.find(')', after + 1) != std::string::npos) {
            from = after;  // a tag call such as #VALOR(3): process expands it
            continue;
        }
        // In "##VALOR" the variable "#VALOR" sits at 1; a value "VALOR(3)" would join the first
        // "#" into a tag, so it gets a leading mark.
        const std::string inserted = markLiteral(formatted, p > 0 && text[p - 1] == '#');
        text.replace(p, name.size(), inserted);
        from = p + inserted.size();
    }
}

std::string TagProcessor::process(const std::string& text) const {
    // Marks are looked for too: a value holding 0x1A but no "#" was doubled on insertion and still
    // has to be undone.
    if (text.find('#') == std::string::npos && text.find(kMark) == std::string::npos) return text;
    std::string out = text;
    FieldNameDataGetter names(fileSetInfo);
    replaceTags(out, "NOMBRE_CAMPO", names, '(', ')');
    const std::vector<std::string>& row = getRowValues();
    ValueDataGetter values(row, fieldInfoList);
    replaceTags(out, "VALOR", values, '(', ')');
    FormulaDataGetter formulas(periodYear, periodMonth, valueText, row, fieldInfoList);
    // Runs last, so a #VALOR(id) within the braces is already replaced by its value when the
    // formula is parsed.
    replaceTags(out, "FORMULA", formulas, '{', '}');
    // Unmarking between the passes would let a row value "#FORMULA{1}" be evaluated by the next
    // one.
    return unmark(out);
}
