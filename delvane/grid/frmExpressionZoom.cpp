/*
 * Lets the user edit one text in a large box, and supplies the caption translation that the
 * expression builder uses as well. Captions start as "#n#" markers and are replaced at the end of
 * the constructor, once the widgets exist. Cancel, Esc and the close box leave their mark in Tag,
 * while accepting leaves Tag untouched.
 */
#include "delvane/grid/frmExpressionZoom.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace {
// Uses 15 twips to the pixel, so the window measures 561 by 352 pixels.
int zoomPx(int twips) { return static_cast<int>(std::nearbyint(twips / 15.0)); }
} // namespace

// The search for children is recursive, so captions inside nested widgets are translated too.
// Tooltips and grid columns are not covered; the caller has to see to those.
void ApplyLanguageToWindow(QWidget *window, const dvDelvane *designer)
{
    window->setWindowTitle(TranslateCaption(window->windowTitle(), designer));
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        b->setText(TranslateCaption(b->text(), designer));
    for (QLabel *l : window->findChildren<QLabel *>())
        l->setText(TranslateCaption(l->text(), designer));
}

frmExpressionZoom::frmExpressionZoom(dvDelvane *designer, QWidget *parent) : QDialog(parent), mDelvane(designer)
{
    setWindowTitle(QStringLiteral("#400#"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(zoomPx(8415), zoomPx(5280));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    txtExpression = new QPlainTextEdit(this);
    txtExpression->setGeometry(zoomPx(120), zoomPx(120), zoomPx(8175), zoomPx(4635));
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9.75);
    // A font set on the box itself wins over the one it would inherit from the window.
    txtExpression->setFont(courier);
    cmdAccept = new QPushButton(QStringLiteral("#401#"), this);
    cmdAccept->setGeometry(zoomPx(5640), zoomPx(4860), zoomPx(1275), zoomPx(315));
    cmdCancel = new QPushButton(QStringLiteral("#402#"), this);
    cmdCancel->setGeometry(zoomPx(7020), zoomPx(4860), zoomPx(1275), zoomPx(315));
    // No default button: Enter in the text box starts a new line.
    cmdAccept->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdAccept, &QPushButton::clicked, this, &frmExpressionZoom::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExpressionZoom::cmdCancel_Click);
    // Must follow the creation of the buttons, because only existing children are found.
    ApplyLanguageToWindow(this, mDelvane);
    if (auto *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmExpressionZoom::cmdAccept_Click() { accept(); }

void frmExpressionZoom::cmdCancel_Click()
{
    Tag = QStringLiteral("CANCEL");
    // Calling this class's own reject here would come straight back and never end.
    QDialog::reject();
}

void frmExpressionZoom::reject() { cmdCancel_Click(); }

// The title bar's close box does not go through the Cancel button, so Tag is set here too.
void frmExpressionZoom::closeEvent(QCloseEvent *event)
{
    Tag = QStringLiteral("CANCEL");
    QDialog::closeEvent(event);
}
