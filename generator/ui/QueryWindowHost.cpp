// The query frame's place in the main window.
#include "generator/ui/QueryWindowHost.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "platform/com/ComError.h"
#include "platform/forms/UiHelpers.h"

#include <QPointer>

namespace {
QPointer<mdiDVDemo> &queryWindowHostFrame()
{
    static QPointer<mdiDVDemo> frame;
    return frame;
}
} // namespace

QString connectionStringOf(const QString &connection)
{
    auto details = gUIDataLayer->GetConnectionDetails(connection);
    if (details.eof())
        throw ComError(3021, QStringLiteral("ADODB.Recordset"),
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    const Variant value = details.field(QStringLiteral("ConnectionString"));
    return value.isNull() ? QString() : value.toString();
}

void openQueryWindow(QWidget *owner, const QString &connection, const QString &selectedQuery)
{
    const QString connectionString = connectionStringOf(connection);
    QPointer<mdiDVDemo> &frame = queryWindowHostFrame();
    const bool first = !frame;
    if (first) {
        // A window of its own beside the main window; closing it ends it.
        frame = new mdiDVDemo;
        frame->setAttribute(Qt::WA_DeleteOnClose);
    }
    frame->ConnectionName = connection;
    frame->SelectedQuery = selectedQuery;
    frame->MakeConnection(connectionString);
    // A new frame opens over the middle of the main window, not where the window system
    // happens to put it; one already open stays where the user left it.
    if (first)
        placeCentredOn(*frame, owner ? owner->window() : nullptr);
    frame->show();
    // A frame opened again stands wholly on the main window's screen.
    keepOnScreen(*frame, owner);
    frame->raise();
    frame->activateWindow();
}

mdiDVDemo *openQueryFrame()
{
    return queryWindowHostFrame();
}

bool closeQueryFrame()
{
    mdiDVDemo *frame = queryWindowHostFrame();
    return !frame || !frame->isVisible() || frame->close();
}
