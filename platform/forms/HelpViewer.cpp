// The help file through the started-programs seam.
#include "platform/forms/HelpViewer.h"

#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"

#include <QFileInfo>

namespace {
// Hands a help file, or the page a resolver names for the requested context, to the desktop and
// reports failures in a message box. The last context number and the resolver are kept for the
// whole process.
int gLastContext = 0;

HelpTopicResolver &topicResolver()
{
    // Created empty on first use, which topicFile() takes to mean that there are no separate topic
    // pages.
    static HelpTopicResolver resolver;
    return resolver;
}

// The topic's own file when the help file names one that exists; the help file otherwise.
QString topicFile(const QString &helpFile, int contextId)
{
    if (!topicResolver())
        return helpFile;
    const QString topic = topicResolver()(helpFile, contextId);
    return !topic.isEmpty() && QFileInfo(topic).isFile() ? topic : helpFile;
}
} // namespace

QString missingHelpFileMessage(const QString &path)
{
    return QStringLiteral("The help file '") + path + QStringLiteral("' does not exist");
}

QString helpFileNotOpenedMessage(const QString &path)
{
    return QStringLiteral("The help could not be shown: no program on this desktop opens files of its type.")
        + QStringLiteral("\r\n\r\nOpen this file in a web browser:\r\n") + path;
}

bool ShowHelpFile(const QString &path, int contextId)
{
    // Recorded before the file check, so lastHelpContext() also reflects requests that fail.
    gLastContext = contextId;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        MsgBox(missingHelpFileMessage(path), vb::Information);
        return false;
    }
    const QString target = topicFile(path, contextId);
    // Captures its own copy of target, so it stays valid even if it is called after this function
    // returns.
    const auto refused = [target] { MsgBox(helpFileNotOpenedMessage(target), vb::Information); };
    if (!seams::programStarter().openReporting(target, refused)) {
        refused();
        return false;
    }
    return true;
}

void setHelpTopicResolver(HelpTopicResolver resolver)
{
    topicResolver() = std::move(resolver);
}

int lastHelpContext()
{
    return gLastContext;
}
