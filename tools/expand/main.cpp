// marrowkit-expand as the C++ build makes it; src/main.rs is the same
// program as cargo builds it.

#include "cli.h"

int main(int argc, char** argv) { return marrowkit_expand_main(argc, argv); }
