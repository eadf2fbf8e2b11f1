// The templates page's two file commands: opening a template in the template editor and
// showing its help page. The editor is the setting TemplateEditorSetting (a program path); when
// it is empty the template opens with the desktop's handler for its type. Programs are started
// with an argument list, never through a shell.
#pragma once

#include "generator/ui/app/modMain.h"

#include <QString>

QString templateMissingMessage(const QString &path);
QString editorNotStartedMessage(const QString &editor);
QString noHandlerForTemplateMessage(const QString &path);
QString noHandlerForHelpPageMessage(const QString &path);
QString templateHelpMissingMessage();

// The path of a template file in the templates folder, and of its help page.
QString templateFilePath(const QString &templateFileName);
QString templateHelpPath(const QString &templateFileName);

// Each shows its own message when the file is missing or nothing could open it.
void openTemplateInEditor(const QString &templateFileName);
void openTemplateHelp(const QString &templateFileName);
