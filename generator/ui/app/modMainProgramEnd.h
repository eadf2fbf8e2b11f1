// Ending the program at once from deep inside start-up or a window handler: EndProgram asks the
// application to quit and unwinds with ProgramEnded, which start-up and the handlers that can
// reach it catch at their edge. ProgramEnded is no std::exception, so error trails pass it on.
#pragma once

#include <functional>

struct ProgramEnded
{
};

[[noreturn]] void EndProgram();

// What EndProgram does before unwinding. The program installs a quit of the application; the
// default does nothing, so tests only see ProgramEnded. Returns the previous one.
std::function<void()> setProgramQuitter(std::function<void()> quitter);
