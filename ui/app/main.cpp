#include "core/memory_room.h"
#include "ui/app/program_start.h"

int main(int argc, char** argv)
{
    // Before any thread starts: each would otherwise reserve a heap.
    vemo::applyHeapRules();
    return runProgram(argc, argv);
}
