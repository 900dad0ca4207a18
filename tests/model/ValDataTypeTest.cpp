// The three checks of one field value: data type, length and surplus blanks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PartialValidationOptions.h"
#include "ValDataType.h"
#include "ValLength.h"
#include "ValResultHandler.h"
#include "ValWhitespace.h"
#include "ValidationContext.h"
#include "ValidationStatus.h"

namespace {

using Messages = std::vector<std::string>;

// Keeps the stored order, which check() relies on when it drops the messages that were there
// before its call.
Messages messagesOf(const ValResultList& list) {
    Messages out;
    for (const ValResult& r : list.getResults()) out.push_back(r.getMessage());
    return out;
}

// Puts the handler at one fixed position, file datos.txt, row 12, field 0, which the findings of
// these tests then carry. The 0 given to the handler switches its error limit off, so failing
// values never end in TooManyErrorsException.
class PropertyCheckTest : public ::testing::Test {
protected:
    PropertyCheckTest() : handler(0), status(nullptr) {
        fields.add(FieldInfo("A", "Monto", 0, 3));
        handler.setCurrentFile("datos.txt", fields);
        handler.setCurrentRow(12);
        handler.setCurrentField(0);
    }

    // Runs `check` on `value` under `options`; returns the messages it
    // recorded and stores its answer.
    Messages check(PropertyValidator& check, const std::string& value, bool& passed,
                   const PartialValidationOptions& options = PartialValidationOptions()) {
        // The context is given addresses, so handler, status and options have to outlive the call.
        // A defaulted options argument does, since the temporary lives until the caller's full
        // expression ends.
        ValidationContext context(&handler, &status, FileSetInfo(), &options);
        // Findings pile up in the validator over several calls, so the count taken before
        // validate() marks where this call's own messages start. A finding that is counted but not
        // stored would not appear in the answer.
        const size_t before = check.getResults().size();
        passed = check.validate(value, context);
        const Messages all = messagesOf(check);
        return Messages(all.begin() + static_cast<long>(before), all.end());
    }

    FieldInfoList fields;
    ValResultHandler handler;
    ValidationStatus status;
};

// One value judged as one data type. Messages are compared whole and in the order recorded, so a
// value that breaks several rules lists several.
struct TypeCase {
    uint32_t type;
    const char* value;
    Messages expected;  // empty: passes
};

TEST_F(PropertyCheckTest, DataTypes) {
    // Type 1 takes an optional sign and digits without trimming, so " 7" fails; type 3 accepts
    // surrounding blanks but wants digits on both sides of a point. A type 4 date is checked for
    // length, then digits, then ranges: "+2012022" has eight characters and fails on the sign.
    // Year, month and day are judged separately, so "00000000" gives three messages, and 20230231
    // passes because 31 is within the day range.
    const TypeCase cases[] = {
        {1, "42", {}},
        {1, "-7", {}},
        {1, "+3", {}},
        {1, "007", {}},
        {1, "4.2", {"Valor 4.2 no válido"}},
        {1, "-", {"Valor - no válido"}},
        {1, "+", {"Valor + no válido"}},
        {1, "1e3", {"Valor 1e3 no válido"}},
        {1, " 7", {"Valor  7 no válido"}},
        {2, " cualquier cosa; 1,5 ", {}},
        {3, "1.5", {}},
        {3, "-0.25", {}},
        {3, "10", {}},
        {3, " 1.5\t", {}},
        {3, "1,5", {"Valor 1,5 no válido"}},
        {3, "1.", {"Valor 1. no válido"}},
        {3, ".5", {"Valor .5 no válido"}},
        {3, "1e3", {"Valor 1e3 no válido"}},
        {3, "1.2.3", {"Valor 1.2.3 no válido"}},
        {4, "20120229", {}},
        {4, "20230231", {}},
        {4, "18500101", {}},
        {4, "20121231", {}},
        {4, "2012022", {"La fecha no cumple con el largo esperado (se encontró: \"2012022\")"}},
        {4, "201202290", {"La fecha no cumple con el largo esperado (se encontró: \"201202290\")"}},
        {4, "2012A229", {"Caracter no numérico dentro de fecha: \"2012A229\""}},
        {4, "+2012022", {"Caracter no numérico dentro de fecha: \"+2012022\""}},
        {4, "18491231", {"Año inválido: \"18491231\""}},
        {4, "20121301", {"Mes inválido: \"20121301\""}},
        {4, "20120001", {"Mes inválido: \"20120001\""}},
        {4, "20120100", {"Día inválido: \"20120100\""}},
        {4, "20120132", {"Día inválido: \"20120132\""}},
        {4, "00000000",
         {"Año inválido: \"00000000\"", "Mes inválido: \"00000000\"", "Día inválido: \"00000000\""}},
        {5, "2012-02-29 10:00", {"No se ha implementado validación para tipo de dato TIMESTAMP"}},
        {6, "10:00", {"No se ha implementado validación para tipo de dato TIME"}},
        {9, "x", {"No existe el tipo de dato 9"}},
    };
    for (const TypeCase& c : cases) {
        // A new validator for each case, so getResults() below holds the findings of this case
        // alone. The #VALOR template shows up in the messages of types 1 and 3; the other failing
        // types bring their own text.
        ValDataType type(c.type, "ayuda", "Valor #VALOR no válido", handler.getTagProcessor());
        bool passed = false;
        EXPECT_EQ(c.expected, check(type, c.value, passed)) << c.type << " " << c.value;
        EXPECT_EQ(c.expected.empty(), passed) << c.type << " " << c.value;
        for (const ValResult& r : type.getResults()) {
            EXPECT_EQ(ERROR, r.getSeverity());
            EXPECT_EQ(CAMPO, r.getLevel());
            EXPECT_EQ(TIPO_DE_DATO, r.getType());
            EXPECT_EQ(12u, r.getRow());
            EXPECT_EQ("A", r.getFieldId());
        }
    }
}

TEST_F(PropertyCheckTest, ListTextsAndCodes) {
    // The index is the type number; 0 and 7 lie just outside the known 1 to 6 and share the
    // fallback text.
    const char* names[] = {"[Validación de tipo de dato desconocida]", "Validar número entero",
                           "Validar texto", "Validar número decimal", "Validar fecha",
                           "Validar timestamp", "Validar hora",
                           "[Validación de tipo de dato desconocida]"};
    for (uint32_t type = 0; type <= 7; ++type) {
        // A null tag processor is enough because only the names are read and validate() is not
        // called.
        ValDataType check(type, "", "", nullptr);
        EXPECT_EQ(names[type], check.getDisplayName());
        EXPECT_EQ("ValDataType", check.getTypeName());
        EXPECT_EQ("Errores de tipo de datos", check.getTitle());
        EXPECT_EQ("1", check.getName());
    }
    ValLength length(25, 2, "", "", nullptr);
    EXPECT_EQ("ValLength", length.getTypeName());
    EXPECT_EQ("Longitud máxima 25", length.getDisplayName());
    EXPECT_EQ("Errores de longitud de campo", length.getTitle());
    EXPECT_EQ("2", length.getName());
    ValWhitespace blanks(2, "", "", nullptr);
    EXPECT_EQ("ValWhitespace", blanks.getTypeName());
    EXPECT_EQ("Caracteres superfluos", blanks.getDisplayName());
    EXPECT_EQ("Errores de espacios en blanco", blanks.getTitle());
    EXPECT_EQ("2", blanks.getName());
}

TEST_F(PropertyCheckTest, LengthCountsUtf8Characters) {
    // A sequence counts once even when cut off: in "a\xF0\x9F" the letter gives 1 and the broken
    // four-byte sequence 1, so 2. Literals such as "\xC3" "a" must stay split, because a hex
    // escape takes in the hex digits that follow it and would swallow the a.
    const std::pair<const char*, size_t> counts[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xB1", 1},                // ñ
        {"\xE2\x82\xAC", 1},            // euro sign
        {"\xF0\x9F\x98\x80", 1},        // four-byte sequence
        {"\xC3", 1},                    // lead byte cut off at the end
        {"\xE2\x82", 1},
        {"a\xF0\x9F", 2},
        {"\xC3" "a", 2},                // lead byte followed by no continuation
        {"\x80\x80", 2},                // stray continuation bytes
        {"\xFF" "a", 2},
    };
    for (const auto& c : counts) {
        EXPECT_EQ(c.second, ValLength::countCharacters(c.first)) << c.first;
    }

    // The limit 3 is inclusive and applies to characters: three ñ take six bytes and pass, a
    // fourth fails.
    ValLength length(3, 3, "", "Largo de #VALOR excede", handler.getTagProcessor());
    const std::pair<const char*, Messages> cases[] = {
        {"\xC3\xB1\xC3\xB1\xC3\xB1", {}},  // three two-byte characters
        {"abc", {}},
        {"\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1", {"Largo de \xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1 excede"}},
        {"1234.5", {"Largo de 1234,5 excede"}},  // decimal field: shown with a comma
    };
    for (const auto& c : cases) {
        bool passed = false;
        EXPECT_EQ(c.second, check(length, c.first, passed)) << c.first;
        EXPECT_EQ(c.second.empty(), passed);
    }
    for (const ValResult& r : length.getResults()) EXPECT_EQ(LONGITUD_CAMPO, r.getType());
}

TEST_F(PropertyCheckTest, SurplusBlanksAtEitherEnd) {
    ValWhitespace blanks(2, "", "Sobran espacios en [#VALOR]", handler.getTagProcessor());
    const std::pair<const char*, bool> cases[] = {
        {"a", true}, {"a b", true}, {"a\tb", true},
        {" a", false}, {"a ", false}, {"\ta", false}, {"a\r", false}, {"a\n", false}, {" ", false},
    };
    for (const auto& c : cases) {
        bool passed = false;
        const Messages messages = check(blanks, c.first, passed);
        EXPECT_EQ(c.second, passed) << "[" << c.first << "]";
        // The value is expected back unchanged, so "\ta" must show its tab inside the brackets.
        EXPECT_EQ(c.second ? Messages{} : Messages{"Sobran espacios en [" + std::string(c.first) + "]"},
                  messages);
    }
    for (const ValResult& r : blanks.getResults()) {
        EXPECT_EQ(ESPACIOS_EN_BLANCO_SUPERFLUOS, r.getType());
    }
}

TEST_F(PropertyCheckTest, PartialValidationWithoutFormatNotesOnce) {
    // Here the format checks are skipped, with xmlOnly below they run. The first two flags are the
    // same in both, so the second flag being false does not decide it alone.
    const PartialValidationOptions rulesOnly(true, false, true, true, true, false);
    ValDataType type(1, "", "Valor #VALOR no válido", handler.getTagProcessor());
    ValLength length(1, 1, "", "largo", handler.getTagProcessor());
    ValWhitespace blanks(1, "", "blancos", handler.getTagProcessor());
    PropertyValidator* checks[] = {&type, &length, &blanks};
    for (PropertyValidator* c : checks) {
        bool passed = false;
        // The value would fail all three checks if they ran: it is no integer, is longer than 1
        // character and has blanks at both ends. A true answer therefore shows that the check was
        // skipped.
        EXPECT_EQ(Messages{"Validación omitida por petición del usuario"},
                  check(*c, " bad value ", passed, rulesOnly));
        EXPECT_TRUE(passed);
        // The note is recorded once per validator, so a second skipped value adds nothing and the
        // size stays 1.
        EXPECT_EQ(Messages{}, check(*c, " still bad ", passed, rulesOnly));
        EXPECT_TRUE(passed);
        ASSERT_EQ(1u, c->getResults().size());
        EXPECT_EQ(VALIDACION_PARCIAL, c->getResults()[0].getSeverity());
        EXPECT_EQ(CAMPO, c->getResults()[0].getLevel());
    }
    // The note has its own severity but keeps the result type of the check that was skipped.
    EXPECT_EQ(TIPO_DE_DATO, type.getResults()[0].getType());
    EXPECT_EQ(LONGITUD_CAMPO, length.getResults()[0].getType());
    EXPECT_EQ(ESPACIOS_EN_BLANCO_SUPERFLUOS, blanks.getResults()[0].getType());

    // The XML summary alone still runs the format checks.
    const PartialValidationOptions xmlOnly(true, false, false, false, false, true);
    // Starts as true so that the false below must come from validate(). The note left by the loop
    // does not stop type from checking again.
    bool passed = true;
    EXPECT_EQ(Messages{"Valor x no válido"}, check(type, "x", passed, xmlOnly));
    EXPECT_FALSE(passed);
}

}  // namespace
