// GuiValidationContext: what a result view knows of the file whose results
// it shows (its code and name, the period's year and month, the run's result
// handler). The views copy it into the details cells and the error-list
// dialog they open.

#ifndef TARNEL_GUI_GUIVALIDATIONCONTEXT_H
#define TARNEL_GUI_GUIVALIDATIONCONTEXT_H

#include <string>

class ValResultHandler;

class GuiValidationContext {
public:
    // `fileName` is the key of the handler's per-file facts and may be
    // empty; the handler is not owned and may be null.
    GuiValidationContext(const std::string& fileCode, const std::string& fileName,
                         const std::string& year, const std::string& month,
                         ValResultHandler* resultHandler)
        : fileCode(fileCode), fileName(fileName), year(year), month(month),
          resultHandler(resultHandler) {}
    virtual ~GuiValidationContext() = default;

    const std::string& getFileCode() const { return fileCode; }
    const std::string& getFileName() const { return fileName; }
    const std::string& getYear() const { return year; }
    const std::string& getMonth() const { return month; }
    ValResultHandler* getResultHandler() const { return resultHandler; }

private:
    std::string fileCode;
    std::string fileName;
    std::string year;
    std::string month;
    ValResultHandler* resultHandler;
};

#endif
