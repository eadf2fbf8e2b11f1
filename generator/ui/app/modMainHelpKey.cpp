// The help key of the windows.
#include "generator/ui/app/modMainHelpKey.h"

#include "generator/ui/app/modMain.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "platform/forms/HelpViewer.h"

#include <QShortcut>
#include <QWidget>

void setHelpKey(QWidget &window, std::function<void()> showHelp)
{
    // A window shortcut: it reaches the window whatever control has the focus, and a dialog
    // opened over the window has its own.
    auto *key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &window, std::move(showHelp));
}

void setHelpKey(QWidget &window, int contextId)
{
    const QString module = window.metaObject()->className();
    setHelpKey(window, [module, contextId] {
        guardHandler(QStringLiteral("Form_KeyDown"), module, [&] { ShowHelpFile(gHelpFile, contextId); });
    });
}
