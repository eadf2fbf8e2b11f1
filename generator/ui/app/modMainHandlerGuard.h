// The edge of a window handler: an error leaving the handler's body is shown in the standard
// error box instead of crossing the event loop. ProgramEnded is not an error and passes on.
// A save has its own edge: its failure is told in words, since the user's change is lost.
#pragma once

#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/MessageBox.h"

#include <QString>

#include <exception>

// Runs body; returns false when it failed (after the box naming function and module).
template <class Body>
bool guardHandler(const QString &function, const QString &module, Body &&body)
{
    try {
        body();
        return true;
    } catch (const ComError &e) {
        showErrorBox(function, module, e);
    } catch (const std::exception &e) {
        showErrorBox(function, module, ComError(vbErr::Unspecified, QStringLiteral("Kavogen"), QString::fromUtf8(e.what())));
    }
    return false;
}

inline const QString ChangeNotSavedMessage = QStringLiteral("Your change was not saved.");
inline const QString RepositoryNotWrittenMessage = QStringLiteral("The repository could not be written:");

// The message for a change the repository refused: that it was not saved, and why, in the
// database's own words.
inline QString changeNotSavedText(const QString &reason)
{
    return ChangeNotSavedMessage + vbCrLf + vbCrLf + RepositoryNotWrittenMessage + vbCrLf + reason;
}

// Runs a body that writes one change to the repository; returns false when it failed, after
// telling the user that the change was not saved and why. The caller then shows what is stored.
template <class Body>
bool guardSave(Body &&body)
{
    QString reason;
    try {
        body();
        return true;
    } catch (const ComError &e) {
        reason = e.description();
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    MsgBox(changeNotSavedText(reason), vb::OKOnly | vb::Exclamation);
    return false;
}
