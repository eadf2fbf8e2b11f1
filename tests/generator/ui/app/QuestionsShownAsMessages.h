// What the work below the windows tells or asks the user is shown in message boxes, as the
// program's start-up arranges, so that a test's message recorder sees and answers it. Each
// test program that needs it includes this header in one source file.
#pragma once

#include "generator/ui/app/MessageBoxQuestions.h"

inline const MessageBoxQuestions questionsShownAsMessages;
