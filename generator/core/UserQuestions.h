// The user's part in work that runs below the windows: a notice that does not stop the work
// (a file left out, a template tag that was not understood) and a question whose answer steers
// it (create a missing folder, run a procedure again). The window layer installs the answerer,
// which shows them in message boxes; the work itself opens no window.
#pragma once

#include "platform/com/VbConstants.h"

#include <QString>

#include <functional>

// Shows message with the buttons and icon of style (vb::MsgBoxStyle bits); returns the button
// chosen (a vb::MsgBoxResult).
using UserAnswerer = std::function<int(const QString &message, int style, const QString &title)>;

// Installs answerer (an empty one restores the default); returns the previous one. Without an
// installed answerer nobody can be asked: a notice is passed over and a question gets the
// answer that changes nothing (No, Cancel, Abort; OK for a notice).
UserAnswerer setUserAnswerer(UserAnswerer answerer);

// Tells the user message, or asks them, through the installed answerer.
int askUser(const QString &message, int style = vb::OKOnly, const QString &title = QString());
