// The program kestra16x: the common interpreter with its two build switches.
#include "shell/startup.h"

int main(int argc, char** argv) { return kestra::runInterpreter(kestra::kLarge16, argc, argv); }
