/*
 * Derives the tab picture of a result page from the run's options and the file's outcome. flags
 * first notes whether the user left the kind out, then lets the file's state decide bad and warn,
 * returning early when there are no results to ask for. image reduces the three flags to one
 * picture, so several may be set at once.
 */
#include "ResultPage.h"

#include "FileSetValidator.h"
#include "FileValidator.h"

std::string ResultPage::title(int page) {
    switch (page) {
    case kFormat: return "Formato";
    case kRules: return "Reglas";
    case kReferences: return "Referencias";
    case kRequiredPercentages: return "Porcentajes requeridos";
    default: return "";
    }
}

ResultPage::Flags ResultPage::flags(const FileSetValidator& fileSet, const std::string& fileCode,
                                    int page) {
    const PartialValidationOptions& options = fileSet.getOptions();
    Flags flags;
    // Set before the early returns below, so a missing or unprocessed file still reports that the
    // kind was left out.
    switch (page) {
    case kFormat: flags.blocked = !options.formatSelected(); break;
    case kRules: flags.blocked = !options.rulesSelected(); break;
    case kReferences: flags.blocked = !options.referencesSelected(); break;
    case kRequiredPercentages: flags.blocked = !options.requiredPercentagesSelected(); break;
    default: break;
    }

    const FileValidator* file = fileSet.findFileValidator(fileCode);
    // The null test must come first, as the calls after it use the pointer. Unprocessed is tested
    // before missing, so even an optional file is bad if it was never processed.
    if (file == nullptr || !file->wasProcessed()) {
        flags.bad = flags.warn = true;
        return flags;
    }
    if (!file->fileFound()) {
        // An optional missing file only warns, and with the kind left out as well its picture is
        // the block one.
        flags.bad = file->isRequired();
        flags.warn = true;
        return flags;
    }
    switch (page) {
    case kFormat:
        flags.bad = file->hasFormatErrors() || file->hasFormatSkippedValidations();
        flags.warn = file->hasFormatWarnings() || file->hasFormatNonBlockingErrors();
        break;
    case kRules:
        flags.bad = file->hasRuleErrors() || file->hasRuleSkippedValidations();
        flags.warn = file->hasRuleWarnings() || file->hasRuleNonBlockingErrors();
        break;
    case kReferences:
        // References are asked of the file set by code, unlike the other kinds, which the file's
        // own validator answers.
        flags.bad = fileSet.hasReferenceErrors(fileCode) ||
                    fileSet.hasReferenceSkippedValidations(fileCode);
        flags.warn = fileSet.hasReferenceWarnings(fileCode) ||
                     fileSet.hasReferenceNonBlockingErrors(fileCode);
        break;
    case kRequiredPercentages:
        flags.bad = file->hasRequiredPercentageErrors() ||
                    file->hasRequiredPercentageSkippedValidations();
        flags.warn = file->hasRequiredPercentageWarnings() ||
                     file->hasRequiredPercentageNonBlockingErrors();
        break;
    // An unknown page of a processed, present file keeps all flags false and so gets the good
    // picture.
    default: break;
    }
    return flags;
}

std::string ResultPage::image(bool blocked, bool bad, bool warn) {
    // Errors outrank the user's choice: blocked and bad together give the bad picture, so a
    // left-out kind cannot hide them.
    if (bad) return "glade/bad.png";
    if (blocked) return "glade/block.png";
    if (warn) return "glade/warn.png";
    return "glade/good.png";
}
