// The questions of work below the windows, shown in message boxes.
#include "generator/ui/app/MessageBoxQuestions.h"

#include "platform/forms/MessageBox.h"

namespace {
int inMessageBox(const QString &message, int style, const QString &title)
{
    return MsgBox(message, style, title);
}
} // namespace

void showUserQuestionsInMessageBoxes()
{
    setUserAnswerer(inMessageBox);
}

MessageBoxQuestions::MessageBoxQuestions() : m_previous(setUserAnswerer(inMessageBox)) {}

MessageBoxQuestions::~MessageBoxQuestions()
{
    setUserAnswerer(m_previous);
}
