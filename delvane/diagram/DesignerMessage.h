// The one place where the designer's panes and dialogs show the user a message: the code that
// reads and writes the query returns its refusal, the window code hands the words here.
#pragma once

#include <QString>

namespace designer {

// Shows text with the style bits of vb::MsgBoxStyle; returns the vb::MsgBoxResult answered.
int say(const QString &text, int style);

} // namespace designer
