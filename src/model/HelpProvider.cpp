/*
 * Hands out the texts of a check. The help text goes through the shared processor on each call,
 * while the row template leaves untouched so that variables can still be replaced in it.
 */
#include "HelpProvider.h"

#include "TagProcessor.h"

HelpProvider::HelpProvider() : tagProcessor(nullptr) {}

HelpProvider::HelpProvider(const std::string& helpText, const std::string& rowHelpText,
                           TagProcessor* tagProcessor)
    : helpText(helpText), rowHelpText(rowHelpText), tagProcessor(tagProcessor) {}

std::string HelpProvider::getHelpText() const {
    return expandHelpText(helpText);
}

std::string HelpProvider::getRowHelpText() const {
    return rowHelpText;
}

std::string HelpProvider::getHelpLink() const {
    return "";
}

std::string HelpProvider::expandHelpText(const std::string& text) const {
    return tagProcessor != nullptr ? tagProcessor->process(text) : text;
}

// Edits `text` in place, so a check works on its own copy, such as the string getRowHelpText()
// returns by value.
void HelpProvider::replaceVariable(std::string& text, const std::string& name,
                                   const std::string& value, int32_t type) const {
    if (tagProcessor != nullptr) {
        tagProcessor->replaceVariable(text, name, value, type);
    }
}
