// The entry point of a libFuzzer program for one fuzz target, chosen when it is built.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KAVO_FUZZ_TARGET(data, size);
    return 0;
}
