// The Pango markup and fixed texts that the result views share: outcome
// colours, bold headers, section titles and the messages that stand in for
// a table. Free of the toolkit, so the views' texts are tested without a
// display. Every text from outside is escaped before it enters markup.

#ifndef TARNEL_GUI_RESULTMARKUP_H
#define TARNEL_GUI_RESULTMARKUP_H

#include <string>

class ResultMarkup {
public:
    virtual ~ResultMarkup() = default;

    // Outcome colours: agreement and disagreement.
    static const char* const kGood;
    static const char* const kBad;

    // Messages shown in place of a table.
    static const char* const kSkippedByUser;
    static const char* const kMaxErrorsExceeded;
    static const char* const kFileNotDetected;
    static const char* const kFileNotDetectedHint;
    static const char* const kIncompleteRules;
    static const char* const kNoReferences;
    static const char* const kNoPercentages;
    static const char* const kPercentagesSkippedForFormat;

    // `text`, escaped, inside a span of that colour.
    static std::string coloured(const std::string& text, const std::string& colour);
    // kGood when `good`, else kBad.
    static std::string outcome(const std::string& text, bool good);
    // `text`, escaped, in bold: table headers.
    static std::string bold(const std::string& text);
    // The blue title of a section frame.
    static std::string sectionTitle(const std::string& title);
};

#endif
