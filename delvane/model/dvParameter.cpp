/*
 * Strips one layer of quoting from a parameter's prompt, each end handled on its own, so "[Year]"
 * gives "Year".
 */
#include "delvane/model/dvParameter.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvParameters.h"

QString dvParameter::FormatPrompt() const
{
    QString p = Prompt;
    // Looked up only when an end lacks a plain quote mark, so a prompt quoted at both ends works
    // without a collection or designer, while others fail without them.
    auto quoted = [this]() -> const dvStringCollection & {
        if (!m_collection || !m_collection->Delvane())
            throw ComError::standard(vbErr::ObjectVariableNotSet);
        return m_collection->Delvane()->QuotedIdentifiersList();
    };
    if (p.startsWith(QLatin1Char('\'')) || p.startsWith(QLatin1Char('"')) || p.startsWith(QLatin1Char('['))) {
        p.remove(0, 1);
    } else if (!p.isEmpty()) {
        for (const QString &q : quoted())
            if (!q.isEmpty() && p.startsWith(q))
                p.remove(0, q.size());
    }
    if (p.endsWith(QLatin1Char('\'')) || p.endsWith(QLatin1Char('"')) || p.endsWith(QLatin1Char(']'))) {
        p.chop(1);
    } else if (!p.isEmpty()) {
        for (const QString &q : quoted())
            if (!q.isEmpty() && p.endsWith(q))
                p.chop(q.size());
    }
    return p;
}
