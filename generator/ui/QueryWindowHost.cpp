// The query window's place in the main window, until the designer arrives.
#include "generator/ui/QueryWindowHost.h"

#include "platform/forms/MessageBox.h"

void openQueryWindow(QWidget *, const QString &, const QString &)
{
    MsgBox(QueryDesignerMissingMessage, vb::Information);
}
