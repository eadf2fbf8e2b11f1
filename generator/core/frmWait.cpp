// The wait window.
#include "generator/core/frmWait.h"

#include "generator/core/modMainDialogLook.h"

#include <QLabel>

frmWait::frmWait(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Please Wait"));
    applyDialogLook(*this, 5040, 645);
    lblStatus = new QLabel(QStringLiteral("Reloading Templates................."), this);
    useCaptionStyle(*lblStatus);
    lblStatus->setFont(verdanaFont(9.75, true));
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTwips(*lblStatus, 105, 165, 4725, 345);
}
