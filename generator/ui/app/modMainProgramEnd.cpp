// Ending the program at once.
#include "generator/ui/app/modMainProgramEnd.h"

namespace {
std::function<void()> &quitter()
{
    static std::function<void()> instance;
    return instance;
}
} // namespace

void EndProgram()
{
    // An empty function is skipped: calling one would throw std::bad_function_call, and
    // ProgramEnded would never be thrown.
    if (quitter())
        quitter()();
    throw ProgramEnded{};
}

std::function<void()> setProgramQuitter(std::function<void()> replacement)
{
    return std::exchange(quitter(), std::move(replacement));
}
