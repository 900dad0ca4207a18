// Where the output layer gets the name of the logged-in user: the info file
// of a submission carries it. The application object implements it; the
// engine holds only this interface, as it does for progress.

#ifndef TARNEL_OUTPUT_USERNAMESOURCE_H
#define TARNEL_OUTPUT_USERNAMESOURCE_H

#include <string>

class UserNameSource {
public:
    virtual ~UserNameSource() = default;

    // The name the user logged in with; empty before a login.
    virtual std::string getUserName() const = 0;
};

#endif
