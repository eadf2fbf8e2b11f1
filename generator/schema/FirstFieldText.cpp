// First-row lookups on the repository.
#include "generator/schema/FirstFieldText.h"

#include "generator/core/modKavoGenGeneral.h"

// Runs the statement, takes the field's text from the first row or an empty string, and closes the
// recordset before returning.
QString firstFieldText(const RepositoryStatement &statement, const QString &field)
{
    ado::Recordset rows = KavoGenGetRecordSet(statement);
    const QString text = rows.eof() ? QString() : rows.field(field).toString();
    rows.close();
    return text;
}
