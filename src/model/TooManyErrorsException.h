// Thrown by the result handler when a data file's ERROR findings reach the
// run's error limit. The file and cross-file drivers catch it to stop that
// file's checks; it never leaves the file-set run.

#ifndef TARNEL_MODEL_TOOMANYERRORSEXCEPTION_H
#define TARNEL_MODEL_TOOMANYERRORSEXCEPTION_H

#include <exception>
#include <string>

class TooManyErrorsException : public std::exception {
public:
    // `message` is the finding that reached the limit, as the check gave it
    // (tags not expanded); `fileName` the file whose limit it was.
    TooManyErrorsException(const std::string& message, const std::string& fileName)
        : message(message), fileName(fileName) {}
    ~TooManyErrorsException() override = default;

    const char* what() const noexcept override { return message.c_str(); }
    std::string getFileName() const { return fileName; }

private:
    std::string message;
    std::string fileName;
};

#endif
