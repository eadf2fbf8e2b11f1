#include "delvane/diagram/frmJoinProp.h"


#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>

namespace {

QRect twipsRectOfJoinProp(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

} // namespace

frmJoinProp::frmJoinProp(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("#200#"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(4995 / 15, (1380 + 315 + 120) / 15);
    Frame1 = new QGroupBox(QStringLiteral("#201#"), this);
    Frame1->setGeometry(twipsRectOfJoinProp(120, 60, 4755, 1215));
    chkLeft = new QCheckBox(QStringLiteral("#202#"), Frame1);
    chkLeft->setGeometry(twipsRectOfJoinProp(240, 360, 4275, 255));
    chkRight = new QCheckBox(QStringLiteral("#203#"), Frame1);
    chkRight->setGeometry(twipsRectOfJoinProp(240, 720, 4275, 255));
    cmdAccept = new QPushButton(QStringLiteral("#204#"), this);
    cmdAccept->setGeometry(twipsRectOfJoinProp(2220, 1380, 1275, 315));
    cmdAccept->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("#205#"), this);
    cmdCancel->setGeometry(twipsRectOfJoinProp(3600, 1380, 1275, 315));
    connect(cmdAccept, &QPushButton::clicked, this, &frmJoinProp::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmJoinProp::cmdCancel_Click);
}

void frmJoinProp::cmdAccept_Click() { done(QDialog::Accepted); }

void frmJoinProp::cmdCancel_Click()
{
    Tag = QStringLiteral("CANCEL");
    done(QDialog::Rejected);
}

void frmJoinProp::reject() { cmdCancel_Click(); }

void frmJoinProp::closeEvent(QCloseEvent *event)
{
    // Only Accept, Cancel, Enter and Esc end the dialog.
    event->ignore();
}
