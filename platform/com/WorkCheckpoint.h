// A checkpoint that long-running interpreters (script loops, stylesheet transforms) pass every
// few thousand steps. Whoever runs them installs a hook that lets the message loop run and
// answers whether the user asked to stop; the interpreter then ends with its own error.
#pragma once

#include <functional>
#include <utility>

namespace checkpoint {

// Answers true to stop the work. Without a hook the work is never asked to stop.
using Hook = std::function<bool()>;

// Runs the installed hook; true when the work must stop.
bool stopRequested();

// Installs a hook while alive and puts the previous one back afterwards.
class ScopedHook
{
public:
    explicit ScopedHook(Hook hook);
    ~ScopedHook();
    ScopedHook(const ScopedHook &) = delete;
    ScopedHook &operator=(const ScopedHook &) = delete;

private:
    Hook m_previous;
};

// Counts steps and passes the checkpoint every `interval` of them (a power of two), so the
// hook costs nothing measurable on tight loops.
class StepCounter
{
public:
    // True when the checkpoint was passed on this step and the work must stop.
    bool step() { return (++m_steps & (interval - 1)) == 0 && stopRequested(); }

    static constexpr unsigned interval = 4096;

private:
    unsigned m_steps = 0;
};

} // namespace checkpoint
