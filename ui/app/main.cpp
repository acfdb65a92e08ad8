#include "ui/app/program_start.h"

int main(int argc, char** argv)
{
    return runProgram(argc, argv);
}
