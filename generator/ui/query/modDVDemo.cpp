// Status text and dialect helpers of the query windows.
#include "generator/ui/query/modDVDemo.h"

#include "delvane/model/dvEnums.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QLabel>
#include <QPointer>

namespace modDVDemo {

namespace {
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
        statusPanel()->repaint();
    }
    if (!Busy)
        return;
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
        QLibrary library{QLatin1String(name)};
        library.load();
    }
}

int dialectForProvider(const QString &provider)
{
    const QString name = provider.toUpper();
    if (name.contains(QLatin1String("SQLOLEDB")))
        return SQLSyntaxMSSQL;
    // The Oracle and Access providers keep the generic dialect their stored queries were written in.
    for (const char *keeps : {"MSDAORA", "ORAOLEDB", "JET.OLEDB", "ACE.OLEDB"})
        if (name.contains(QLatin1String(keeps)))
            return SQLSyntaxGeneric;
    return SQLSyntaxStandard;
}

QString providerOf(const QString &connectionString)
{
    for (const QString &part : connectionString.split(QLatin1Char(';'))) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1).trimmed();
    }
    return QStringLiteral("MSDASQL");
}

} // namespace modDVDemo
