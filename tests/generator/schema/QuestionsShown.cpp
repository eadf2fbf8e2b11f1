// This program's tests see the questions of work below the windows as message boxes.
#include "tests/generator/ui/app/QuestionsShownAsMessages.h"
