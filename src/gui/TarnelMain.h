// The body of the tarnel program's main(): start and end banners, the XML
// library, the settings and the GUI's main loop, in that order. It lives in
// the GUI library so that src/main/main.cpp is one call and the tests can
// link everything else.

#ifndef TARNEL_GUI_TARNELMAIN_H
#define TARNEL_GUI_TARNELMAIN_H

// 0 on a normal end; 1 when the XML library cannot start or parametros.ini
// cannot be read (then no window opens).
int tarnelMain(int argc, char** argv);

#endif
