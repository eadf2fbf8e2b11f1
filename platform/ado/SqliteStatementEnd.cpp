#include "platform/ado/SqliteStatementEnd.h"

#include <sqlite3.h>

namespace ado {

namespace {

// SQLite's reading after a ";" is in one of two states: a statement ended there, and what follows
// is read as from the start of a text; or the ";" stood inside a trigger's body, and what follows
// is read as after these words.
constexpr char kInsideTriggerBody[] = "CREATE TRIGGER ; ";

} // namespace

bool SqliteStatementEnds::endsAt(const QString &wordsSinceLastEnd)
{
    if (m_answerAfterNul)
        return *m_answerAfterNul;
    QByteArray text = m_insideTrigger ? QByteArray(kInsideTriggerBody) : QByteArray();
    text += wordsSinceLastEnd.toUtf8();
    const bool ends = sqlite3_complete(text.constData()) != 0;
    if (text.contains('\0'))
        m_answerAfterNul = ends;
    m_insideTrigger = !ends;
    return ends;
}

} // namespace ado
