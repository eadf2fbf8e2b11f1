// First-row lookups on the repository.
#include "generator/schema/FirstFieldText.h"

#include "generator/core/modKavoGenGeneral.h"

QString firstFieldText(const QString &sql, const QString &field)
{
    ado::Recordset rows = KavoGenGetRecordSet(sql);
    const QString text = rows.eof() ? QString() : rows.field(field).toString();
    rows.close();
    return text;
}
