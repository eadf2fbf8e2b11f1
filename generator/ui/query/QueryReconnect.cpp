#include "generator/ui/query/QueryReconnect.h"

#include "platform/ado/Recordset.h"

namespace QueryReconnect {

bool isLost(ado::Connection &connection)
{
    // Closed: an earlier attempt to open it again failed.
    if (!connection.isOpen())
        return true;
    try {
        // Any catalog question goes to the server; one whose answer is small does.
        ado::Recordset probe = connection.openSchema(ado::adSchemaTables,
                                                     {Variant(), Variant(), Variant(QStringLiteral("kavo reconnect probe"))});
        probe.close();
        return false;
    } catch (const ComError &) {
        return true;
    }
}

void reopen(ado::Connection &connection)
{
    try {
        if (connection.isOpen())
            connection.close();
        connection.open();
    } catch (const ComError &error) {
        throw ComError(error.number(), error.source(), LostMessage + QStringLiteral("\r\n") + error.description());
    }
}

} // namespace QueryReconnect
