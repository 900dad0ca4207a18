// The four pages of a file's result notebook (format, rules, references,
// required percentages): their numbers and titles, and the three flags that
// choose the picture of each page's tab label. The notebook and the
// results screen share the numbers; free of the toolkit.

#ifndef TARNEL_GUI_RESULTPAGE_H
#define TARNEL_GUI_RESULTPAGE_H

#include <string>

class FileSetValidator;

class ResultPage {
public:
    virtual ~ResultPage() = default;

    // Page numbers, in notebook order.
    enum Number { kFormat = 0, kRules = 1, kReferences = 2, kRequiredPercentages = 3 };
    static const int kCount = 4;

    // "Formato", "Reglas", "Referencias", "Porcentajes requeridos"; empty
    // for any other number.
    static std::string title(int page);

    struct Flags {
        bool blocked = false;  // the user left this kind out of the run
        bool bad = false;
        bool warn = false;
    };
    // The flags of page `page` for the file `fileCode`. A kind with errors
    // or skipped checks is bad even when it was left out; a file that was
    // never processed, or is required and missing, is bad on every page; an
    // optional missing file warns. A code without a file validator reads as
    // a file that was never processed.
    static Flags flags(const FileSetValidator& fileSet, const std::string& fileCode, int page);

    // The label picture by precedence: bad, then blocked, then warn, else
    // good ("glade/bad.png", "glade/block.png", "glade/warn.png",
    // "glade/good.png").
    static std::string image(bool blocked, bool bad, bool warn);
};

#endif
