// Whether a stored procedure may be run to learn its result columns, judged from its text as
// the server's sp_helptext gives it.
#pragma once

#include "platform/ado/Connection.h"

#include <QString>
#include <QStringList>

namespace ProcedureText {

// The judgement of the text lines: the text after its first " AS " when it selects from
// something, "WARNING" when it also holds a data-changing statement, and empty text when it
// selects nothing.
QString classify(const QStringList &lines);

// Reads the procedure's text with sp_helptext (the name cut before any ";") and classifies
// it; empty text when the text cannot be read.
QString CheckProcedureText(ado::Connection &connection, const QString &procedureName);

} // namespace ProcedureText
