// Predictive text of the SQL pane: the table names of the connection, read at each focus entry of
// the text box.
#include "delvane/sql/dvSQLPane.h"

#include "delvane/model/dvDelvane.h"
#include "platform/ado/Recordset.h"

void dvSQLPane::reloadTableNames()
{
    mTableNames.clear();
    try {
        if (!mDelvane || !mDelvane->Connection().isOpen())
            return;
        ado::Recordset rs = mDelvane->Connection().openSchema(ado::adSchemaTables);
        if (!rs.isOpen())
            return;
        for (; !rs.eof(); rs.moveNext())
            if (rs.field(QStringLiteral("TABLE_TYPE")).toString() == QLatin1String("TABLE"))
                mTableNames << rs.field(QStringLiteral("TABLE_NAME")).toString();
        rs.close();
    } catch (const std::exception &) {
        // No connection or no tables schema: no table names to offer.
    }
}

void dvSQLPane::addPhraseSeparators() {}
void dvSQLPane::bindCompletionList(bool) {}
void dvSQLPane::predictiveKeyDown(int) {}
void dvSQLPane::predictiveKeyUp(int, int) {}
