// The program's entry point: start-up does the rest.
#include "generator/core/modMain.h"

int main(int argc, char *argv[])
{
    return Main(argc, argv);
}
