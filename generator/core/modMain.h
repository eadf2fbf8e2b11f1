// Start-up of the program.
#pragma once

int Main(int argc, char *argv[]);
