// The program's entry point: start-up does the rest, with the main window as its first window.
#include "generator/ui/app/modMain.h"
#include "generator/ui/frmNew.h"

int main(int argc, char *argv[])
{
    return runProgram(argc, argv, [] { return std::make_unique<frmNew>(); });
}
