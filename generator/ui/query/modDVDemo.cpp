// Status text and dialect helpers of the query windows.
#include "generator/ui/query/modDVDemo.h"

#include "delvane/model/dvEnums.h"
#include "platform/ado/ConnectionIdentity.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QLabel>
#include <QPointer>

namespace modDVDemo {

namespace {
// The QPointer turns null when the label is destroyed, so a later SetStatusText skips the panel
// instead of writing to a dead label.
QPointer<QLabel> &statusPanel()
{
    static QPointer<QLabel> panel;
    return panel;
}
bool &busyShown()
{
    static bool shown = false;
    return shown;
}
} // namespace

void setStatusPanel(QLabel *panel)
{
    statusPanel() = panel;
}

void SetStatusText(const QString &Text, bool Busy)
{
    const QString shown = Text.isEmpty() ? ReadyText : Text;
    if (statusPanel()) {
        statusPanel()->setText(shown);
        // Paints at once: a caller that then blocks the event loop would otherwise leave the old
        // text on screen.
        statusPanel()->repaint();
    }
    // Without Busy the pointer stays as it is, so an hourglass shown earlier ends only with an
    // empty Text and Busy true.
    if (!Busy)
        return;
    // Qt stacks override cursors. The flag lets two busy texts in a row push only one, so a single
    // empty text restores the pointer.
    if (!Text.isEmpty() && !busyShown()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busyShown() = true;
    } else if (Text.isEmpty() && busyShown()) {
        QApplication::restoreOverrideCursor();
        busyShown() = false;
    }
}

void loadControlLibraries()
{
    for (const char *name : {"qfComCtl", "qfDelvane"}) {
        QLibrary local(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String("lib") + QLatin1String(name)));
        if (local.load())
            continue;
        // The bare name makes QLibrary search the system's library path; a failure here is ignored
        // too.
        QLibrary library{QLatin1String(name)};
        library.load();
    }
}

int dialectForConnection(const QString &connectionString)
{
    switch (ado::providerKindOf(connectionString)) {
    case ado::ProviderKind::SqlServerOleDb: return SQLSyntaxMSSQL;
    // The Oracle and Access providers keep the generic dialect their stored queries were written in.
    case ado::ProviderKind::OracleMsdaora:
    case ado::ProviderKind::OracleOleDb:
    case ado::ProviderKind::JetOleDb:
    case ado::ProviderKind::AceOleDb: return SQLSyntaxGeneric;
    default: return SQLSyntaxStandard;
    }
}

} // namespace modDVDemo
