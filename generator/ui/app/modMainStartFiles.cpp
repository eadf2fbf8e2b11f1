// The help book and the template files at start-up.
#include "generator/ui/app/modMainStartFiles.h"

#include "generator/builtin/BuiltInTemplateFiles.h"
#include "generator/ui/app/modMain.h"
#include "generator/help/HelpTopics.h"
#include "platform/forms/HelpViewer.h"

#include <QDir>

QString InstallHelpBook()
{
    setHelpTopicResolver(&helpTopicPath);
    return QDir(ProgramFolder()).filePath(HelpBookFileName);
}

void WriteMissingTemplateFiles(const QString &templateDir)
{
    try {
        writeMissingTemplateFiles(templateDir);
    } catch (const std::exception &) {
        // Left as it is; see the header.
    }
}
