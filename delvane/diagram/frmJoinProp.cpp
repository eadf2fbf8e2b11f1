#include "delvane/diagram/frmJoinProp.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "platform/forms/Seams.h"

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

bool ShowJoinProperties(dvDelvane *designer, dvRelationship *Relationship, QWidget *parent)
{
    frmJoinProp form(parent);
    form.setWindowTitle(TranslateCaption(form.windowTitle(), designer));
    form.Frame1->setTitle(TranslateCaption(form.Frame1->title(), designer));
    form.cmdAccept->setText(TranslateCaption(form.cmdAccept->text(), designer));
    form.cmdCancel->setText(TranslateCaption(form.cmdCancel->text(), designer));
    form.chkLeft->setText(TranslateCaption(form.chkLeft->text(), designer)
                              .replace(QStringLiteral("%TABLE1%"), Relationship->Target()->Caption(), Qt::CaseInsensitive));
    form.chkRight->setText(TranslateCaption(form.chkRight->text(), designer)
                               .replace(QStringLiteral("%TABLE2%"), Relationship->Source()->Caption(), Qt::CaseInsensitive));
    const Variant kind = Relationship->ItemData();
    const long bits = kind.isEmpty() || kind.isNull() ? 0 : kind.toLong();
    form.chkLeft->setChecked(bits == 3 || bits == 1);
    form.chkRight->setChecked(bits == 3 || bits == 2);
    seams::runModal(form);
    if (form.Tag == QLatin1String("CANCEL"))
        return false;
    int newKind = 0;
    if (form.chkLeft->isChecked()) {
        newKind |= 1;
        Relationship->setRightIndicator(IndicatorImage);
    } else {
        Relationship->setRightIndicator(IndicatorNone);
    }
    if (form.chkRight->isChecked()) {
        newKind |= 2;
        Relationship->setLeftIndicator(IndicatorImage);
    } else {
        Relationship->setLeftIndicator(IndicatorNone);
    }
    Relationship->setItemData(Variant(newKind));
    if (designer)
        emit designer->RefreshSQL();
    return true;
}
