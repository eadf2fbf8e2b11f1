// Output names of objects that share their name with an object of another owner.
#include "generator/core/DistinctObjectName.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/Recordset.h"

namespace {

// The text for a LIKE pattern that matches it literally, "\" being the escape character.
QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

QString DistinctObjectName(const QString &projectName, const QString &storedName)
{
    const QString object = GetObjectName(storedName);
    const QString owner = GetOwnerName(storedName);
    if (owner.isEmpty())
        return object;
    // The candidates are the selected objects whose stored name ends in this object's name;
    // the split decides which of them have this name under another owner.
    const QString part = QualifiedObjectName(QString(), object);
    ado::Recordset rows = KavoGenGetRecordSet(
        QStringLiteral("SELECT TableName FROM tblSelectedTable WHERE ProjectName = '") + SQLQuote(projectName)
        + QStringLiteral("' AND (TableName = '") + SQLQuote(part) + QStringLiteral("' OR TableName LIKE '%.")
        + SQLQuote(likeLiteral(part)) + QStringLiteral("' ESCAPE '\\')"));
    for (; !rows.eof(); rows.moveNext()) {
        const QString other = rows.field(QStringLiteral("TableName")).toString();
        if (GetObjectName(other).compare(object, Qt::CaseInsensitive) == 0
            && GetOwnerName(other).compare(owner, Qt::CaseInsensitive) != 0)
            return owner + QLatin1Char('_') + object;
    }
    return object;
}
