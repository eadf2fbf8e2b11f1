// The questions and notices of work below the windows, shown in message boxes. Start-up
// installs them for the program's lifetime.
#pragma once

#include "generator/core/UserQuestions.h"

// Installs the message boxes as the answerer for good.
void showUserQuestionsInMessageBoxes();

// Installs the message boxes for its lifetime, restoring the answerer installed before.
class MessageBoxQuestions
{
public:
    MessageBoxQuestions();
    ~MessageBoxQuestions();
    MessageBoxQuestions(const MessageBoxQuestions &) = delete;
    MessageBoxQuestions &operator=(const MessageBoxQuestions &) = delete;

private:
    UserAnswerer m_previous;
};
