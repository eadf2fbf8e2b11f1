// The edge of a window handler: an error leaving the handler's body is shown in the standard
// error box instead of crossing the event loop. ProgramEnded is not an error and passes on.
#pragma once

#include "platform/com/ComError.h"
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
