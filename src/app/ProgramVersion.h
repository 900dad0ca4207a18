// The program's version text: the main window's title shows it ("Tarnel v"
// and this), and the version check compares it with the server's.

#ifndef TARNEL_APP_PROGRAMVERSION_H
#define TARNEL_APP_PROGRAMVERSION_H

inline constexpr const char* kProgramVersion = "1.857";

#endif
