// Lets test failures show texts as text.
#pragma once

#include "tests/support/QStringPrinter.h"
