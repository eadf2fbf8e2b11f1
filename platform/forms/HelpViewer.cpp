// The help file through the started-programs seam.
#include "platform/forms/HelpViewer.h"

#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"

#include <QFileInfo>

namespace {
int gLastContext = 0;
}

QString missingHelpFileMessage(const QString &path)
{
    return QStringLiteral("The help file '") + path + QStringLiteral("' does not exist");
}

QString helpFileNotOpenedMessage(const QString &path)
{
    return QStringLiteral("The help file '") + path
        + QStringLiteral("' could not be opened: no program is installed for files of its type");
}

bool ShowHelpFile(const QString &path, int contextId)
{
    gLastContext = contextId;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        MsgBox(missingHelpFileMessage(path), vb::Information);
        return false;
    }
    if (!seams::programStarter().open(path)) {
        MsgBox(helpFileNotOpenedMessage(path), vb::Information);
        return false;
    }
    return true;
}

int lastHelpContext()
{
    return gLastContext;
}
