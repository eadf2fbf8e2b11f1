// The wait window.
#include "generator/ui/app/frmWait.h"

#include "generator/ui/app/modMainDialogLook.h"

#include <QLabel>

// Builds a small status window with a default text; a caller can replace it through lblStatus
// before showing the window, as checkedRepository does.
frmWait::frmWait(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Please Wait"));
    applyDialogLook(*this, 5040, 645);
    lblStatus = addLabel(*this, QStringLiteral("Reloading Templates................."), 105, 165, 4725, 345);
    lblStatus->setFont(verdanaFont(9.75, true));
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
