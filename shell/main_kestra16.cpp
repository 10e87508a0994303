// The program kestra16: the common interpreter with its two build switches.
#include "shell/startup.h"

int main(int argc, char** argv) { return kestra::runInterpreter(kestra::kStandard16, argc, argv); }
