// The size-macro picker.
#include "generator/ui/app/frmSelectFileTag.h"

#include "generator/ui/app/modMainDialogLook.h"
#include "platform/forms/UiHelpers.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

// Lets the user pick one entry from a fixed list, shows the description of the selected entry and
// leaves the chosen macro in SelectedTag. The table here feeds both: Form_Load adds the macros in
// table order and lstFileTags_Click looks the description up by row number, so sorting or
// filtering the list widget would break the pairing. OK and a double-click both go through
// chooseCurrentAndClose, while Cancel and Esc leave SelectedTag empty.
const QList<frmSelectFileTag::FileTag> &frmSelectFileTag::fileTags()
{
    static const QList<FileTag> tags = {
        {QStringLiteral("{$CappedDefinedSize}"),
         QStringLiteral("The size specified for the data type of the column up to a maximum of 60.")},
        {QStringLiteral("{$DefinedSize}"), QStringLiteral("The size specified for the data type of the column.")},
        {QStringLiteral("{$Precision}"), QStringLiteral("The number of digits in a numeric field.")},
        {QStringLiteral("{$NumericScale}"),
         QStringLiteral("The number of decimal places allowable in a numeric or decimal field.")},
    };
    return tags;
}

frmSelectFileTag::frmSelectFileTag(QWidget *parent) : QDialog(parent)
{
    buildControls();
    connectHandlers();
    Form_Load();
}

void frmSelectFileTag::buildControls()
{
    setWindowTitle(QStringLiteral("Kavo"));
    applyDialogLook(*this, 5535, 5145);

    Label1 = addLabel(*this, QStringLiteral("Select one of the following tags:"), 105, 255, 3780, 330);

    lstFileTags = new QListWidget(this);
    lstFileTags->setFont(verdanaFont(8.25, false));
    placeTwips(*lstFileTags, 120, 615, 5280, 2985);

    txtDesc = new QPlainTextEdit(this);
    txtDesc->setReadOnly(true);
    noTabStop(*txtDesc);
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDesc->setFrameShape(QFrame::NoFrame);
    txtDesc->setFont(verdanaFont(8.25, false));
    QPalette descPalette = txtDesc->palette();
    descPalette.setColor(QPalette::Base, dialogBackground);
    descPalette.setColor(QPalette::Text, Qt::white);
    txtDesc->setPalette(descPalette);
    placeTwips(*txtDesc, 135, 3645, 5265, 840);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setDefault(true);
    placeTwips(*btnOK, 2355, 4605, 1455, 405);

    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    placeTwips(*btnCancel, 3960, 4605, 1455, 405);

    setTabOrder(lstFileTags, btnCancel);
    setTabOrder(btnCancel, btnOK);
    setTabOrder(btnOK, txtDesc);
}

void frmSelectFileTag::connectHandlers()
{
    // A click or a move with the keys selects an entry.
    connect(lstFileTags, &QListWidget::itemSelectionChanged, this, &frmSelectFileTag::lstFileTags_Click);
    connect(lstFileTags, &QListWidget::itemDoubleClicked, this, &frmSelectFileTag::lstFileTags_DblClick);
    connect(btnOK, &QPushButton::clicked, this, &frmSelectFileTag::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmSelectFileTag::btnCancel_Click);
}

// The handlers are already connected, so a selection change during filling can reach
// lstFileTags_Click, which ignores a row of -1.
void frmSelectFileTag::Form_Load()
{
    SelectedTag.clear();
    lstFileTags->clear();
    for (const FileTag &tag : fileTags())
        lstFileTags->addItem(tag.macro);
    // Nothing is preselected, so pressing OK at once yields empty text.
    lstFileTags->setCurrentRow(-1);
}

void frmSelectFileTag::lstFileTags_Click()
{
    const int row = selectedRow();
    // With no selection the last description stays on show.
    if (row >= 0)
        txtDesc->setPlainText(fileTags().at(row).description);
}

void frmSelectFileTag::lstFileTags_DblClick()
{
    chooseCurrentAndClose();
}

void frmSelectFileTag::btnOK_Click()
{
    chooseCurrentAndClose();
}

void frmSelectFileTag::btnCancel_Click()
{
    QDialog::reject();
}

void frmSelectFileTag::reject()
{
    btnCancel_Click();
}

// Row 2 gives {$Precision}. With no row selected the text is empty but the dialog is still
// accepted, so a caller must test SelectedTag and not rely on the dialog result.
void frmSelectFileTag::chooseCurrentAndClose()
{
    const int row = selectedRow();
    SelectedTag = row >= 0 ? lstFileTags->item(row)->text() : QString();
    accept();
}

// Asks for the selected items and not the current row, because Qt can have a current item that is
// not selected. Returns -1 when nothing is selected.
int frmSelectFileTag::selectedRow() const
{
    const QList<QListWidgetItem *> selected = lstFileTags->selectedItems();
    return selected.isEmpty() ? -1 : lstFileTags->row(selected.first());
}
