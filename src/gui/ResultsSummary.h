// ResultsSummary: the texts at the top and bottom of the results screen,
// free of the toolkit: the title with the validated folder and the run's
// date, the user and period line, and whether the files may be sent with
// the sentence that says why. The results screen and the history window
// show them; outside text in the markup is escaped here.

#ifndef TARNEL_GUI_RESULTSSUMMARY_H
#define TARNEL_GUI_RESULTSSUMMARY_H

#include <ctime>
#include <string>

class FileSetValidator;
class Period;
class Validator;

class ResultsSummary {
public:
    virtual ~ResultsSummary() = default;

    // `text` when it is valid UTF-8 (a Linux path already is), else `text`
    // read as Latin-1.
    static std::string utf8(const std::string& text);
    // A folder of more than 100 characters becomes its first 50, "..." and
    // its last 50; characters are UTF-8 ones when the path is UTF-8.
    static std::string shortFolder(const std::string& folder);
    // "Resultados (carpeta: F, fecha: D)" as markup: F the short folder in
    // UTF-8, D the local time as "%d de %B de %Y, %X" in Spanish.
    static std::string title(const std::string& folder, std::time_t validationTime);
    // The period's original period, else its end date, as "MM/YYYY" and
    // five blanks; empty when that text has three characters or fewer.
    static std::string periodText(const Period& period);
    // "Usuario: U - Periodo actual: P" as markup.
    static std::string info(const std::string& user, const Period& period);

    struct Sending {
        bool allowed = false;
        std::string sentence;
    };
    // Whether "Enviar" is offered after a validation, and the sentence;
    // in history mode only the sentence counts (nothing is offered there).
    static Sending sending(const Validator& validator, bool historyMode);

    // The page of the file tabs to open first, from the first file of the
    // set: format when it was checked or has format findings, else the
    // first kind that was checked; `current` when none was.
    static int firstPage(const FileSetValidator& fileSet, int current);
};

#endif
