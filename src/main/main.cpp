// The interactive program tarnel.

#include "TarnelMain.h"

int main(int argc, char** argv) {
    return tarnelMain(argc, argv);
}
