// Template editor and template help.
#include "generator/ui/TemplateCommands.h"

#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMain.h"
#include "generator/help/TemplateHelpPages.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/Settings.h"

#include <QDir>
#include <QFileInfo>

// Finds a template or its help page on disk and has a program open it, reporting failure in a
// message box. Both open functions build the path first and stop with a message if no file is
// there. A template then goes to the configured editor, or to the desktop when none is set, while
// a help page goes straight to the desktop. Two of the message builders are passed as function
// pointers to the shared desktop helper, so that the wording fits the caller.
QString templateMissingMessage(const QString &path)
{
    return QStringLiteral("The template '") + path + QStringLiteral("' does not exist");
}

QString editorNotStartedMessage(const QString &editor)
{
    return QStringLiteral("The template editor '") + editor
        + QStringLiteral("' could not be started. Check the TemplateEditor setting.");
}

QString noHandlerForTemplateMessage(const QString &path)
{
    return QStringLiteral("No program is installed to open the template '") + path + QStringLiteral("'");
}

QString noHandlerForHelpPageMessage(const QString &path)
{
    return QStringLiteral("No program is installed to open the help page '") + path + QStringLiteral("'");
}

QString templateHelpMissingMessage()
{
    return QStringLiteral("There is no help file for this template.") + vbCrLf + vbCrLf
        + QStringLiteral("The help file for a template must be located in the 'HelpFiles' directory and must have "
                         "the same name as the template file with the '.htm' extension.");
}

namespace {
// Hands the file to the desktop; when no program takes it, now or once the desktop has tried,
// the message names the file so the user can open it another way.
void openOrSayWhichFile(const QString &path, QString (*noHandlerMessage)(const QString &))
{
    // The path is captured by value because the handler may run after this function has returned,
    // when a reference would dangle.
    const auto refused = [path, noHandlerMessage] { MsgBox(noHandlerMessage(path), vb::Information); };
    if (!seams::programStarter().openReporting(path, refused))
        refused();
}
} // namespace

QString templateFilePath(const QString &templateFileName)
{
    return QDir(gTemplateDir).filePath(templateFileName);
}

QString templateHelpPath(const QString &templateFileName)
{
    return QDir(ProgramFolder()).filePath(TemplateHelpFolder + QLatin1Char('/') + templateHelpPageName(templateFileName));
}

void openTemplateInEditor(const QString &templateFileName)
{
    const QString path = templateFilePath(templateFileName);
    // isFile is false for a folder as well as for a missing path, so both end here.
    if (!QFileInfo(path).isFile()) {
        MsgBox(templateMissingMessage(path), vb::Information);
        return;
    }
    // A setting of blanks alone counts as empty and leads to the desktop's handler.
    const QString editor = GetSetting(TemplateEditorSetting).trimmed();
    if (editor.isEmpty()) {
        openOrSayWhichFile(path, noHandlerForTemplateMessage);
        return;
    }
    // The path is a single list element, so blanks in it do not split it into several arguments.
    if (!seams::programStarter().start(editor, {path}))
        MsgBox(editorNotStartedMessage(editor), vb::Information);
}

void openTemplateHelp(const QString &templateFileName)
{
    const QString path = templateHelpPath(templateFileName);
    if (!QFileInfo(path).isFile()) {
        MsgBox(templateHelpMissingMessage(), vb::Information);
        return;
    }
    openOrSayWhichFile(path, noHandlerForHelpPageMessage);
}
