// The lowest stack address script code may reach on the running thread. Deep recursion costs
// stack in amounts no nesting count foresees (blocks nested in each call, long expressions,
// larger frames of a sanitized build); the interpreter ends a script with "Out of stack space"
// once a frame lies below this address, well before the stack overflows.
#pragma once

namespace vbs {

// An address a reserve above the bottom of the current thread's stack (stacks grow down), or
// null when the thread's stack is not known.
const char *stackFloor();

// True when the calling code's frame lies below floor.
inline bool belowStackFloor(const char *floor)
{
    return static_cast<const char *>(__builtin_frame_address(0)) < floor;
}

} // namespace vbs
