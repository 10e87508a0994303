// The program kestra32x: the common interpreter with its two build switches.
#include "shell/startup.h"

int main(int argc, char** argv) { return kestra::runInterpreter(kestra::kLarge32, argc, argv); }
