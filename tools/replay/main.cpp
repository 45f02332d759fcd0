// vexolan-replay: runs one game without a window from a key script and
// prints its state after every tick.

#include "runner.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return ReplayMain(args, stdout, stderr);
}
