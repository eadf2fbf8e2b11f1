// Template file helpers of the general module.
#include "generator/engine/KavoGenFiles.h"

#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QFileInfo>

// Tests a path for a usable file and cuts a configuration header off template text, changing
// neither input.
bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

QString KavoGenRemoveConfigHeader(const QString &text)
{
    return withTrail(QStringLiteral("KavoGenGeneral.KavoGenRemoveConfigHeader"), [&] {
        // The line break is part of the search text, so a closing tag without CR LF after it ends
        // no header.
        static const QString headerEnd = QStringLiteral("</WizardConfiguration>") + vbCrLf;
        const qsizetype at = text.indexOf(headerEnd);
        return at < 0 ? text : text.mid(at + headerEnd.size());
    });
}
