#pragma once

// The whole of marrowkit-expand behind C linkage: the arguments as a C
// `main` gets them (`argv[0]` the program, then `argc - 1` arguments), the
// exit status returned. Both programs call it: the C++ one of main.cpp, and
// the binary that `cargo install` builds, from Rust.
extern "C" int marrowkit_expand_main(int argc, char** argv);
