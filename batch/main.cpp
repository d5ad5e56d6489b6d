// The batch program's entry: every variant of a file computed as the window
// computes it (BatchMain.h).
#include <iostream>
#include <string>
#include <vector>

#include "BatchMain.h"

int main(int argc, char** argv)
{
    return BatchMain(std::vector<std::string>(argv, argv + argc), std::cin, std::cout, std::cerr);
}
