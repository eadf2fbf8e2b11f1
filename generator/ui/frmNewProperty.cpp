// The property and attribute editor.
#include "generator/ui/frmNewProperty.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMain.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainHelpKey.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/ui/EditorChecks.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/SpreadGrid.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <optional>

namespace {
const QString PropertyModule = QStringLiteral("frmNewProperty");
// The least number of rows the options grid offers. LoadListGrid goes above it when a stored list
// is longer.
constexpr int PropertyListRows = 2000;

// Ties an attribute kind to the window title and to the label above the name box.
struct PropertyKindCaptions
{
    const char *kind, *window, *label;
};
// Form_Load searches this table by kind, and btnOK_Click branches on the same strings to choose
// the save call. A new kind therefore needs an entry here and a branch there.
const PropertyKindCaptions PropertyKinds[] = {
    {"PROPERTY", "Update Global Properties", "Global Property Name"},
    {"TABLE", "Update Table Attribute", "Table Attribute Name"},
    {"COLUMN", "Update Column Attribute", "Column Attribute Name"},
    {"CODEMAP", "Update Code Mapping Attribute", "Code Mapping Attribute Name"},
};
} // namespace

frmNewProperty::frmNewProperty(QWidget *parent) : QDialog(parent)
{
    // The controls must exist before connectHandlers, which dereferences them.
    buildControls();
    connectHandlers();
}

// Runs the dialog for one attribute; an empty name means a new one. Returns true when the dialog
// was accepted, which covers both a save and a deletion. If loading fails, the dialog is never
// shown and the result is false.
bool frmNewProperty::edit(QWidget *owner, const QString &attributeName, const QString &attributeType)
{
    frmNewProperty dialog(owner);
    // Name and type have to be set before Form_Load, which reads both to choose captions and find
    // the record.
    dialog.mstrAttributeName = attributeName;
    dialog.mstrAttributeType = attributeType;
    if (!guardHandler(QStringLiteral("Form_Load"), PropertyModule, [&] { dialog.Form_Load(); }))
        return false;
    return seams::runModal(dialog) == QDialog::Accepted;
}

// Creates the controls at fixed positions given in twips. Each has the dialog or the group box as
// its parent, so Qt deletes them along with the dialog.
void frmNewProperty::buildControls()
{
    applyDialogLook(*this, 6930, 6150);

    // Stays blank until Form_Load writes the caption for the kind.
    lblAttributeType = addLabel(*this, QString(), 165, 120, 4000, 240);
    txtName = new QLineEdit(this);
    txtName->setMaxLength(50);
    placeTwips(*txtName, 165, 390, 6600, 330);
    addLabel(*this, QStringLiteral("Description:"), 165, 840, 4000, 240);
    txtDescription = new QPlainTextEdit(this);
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing a tab into the description.
    txtDescription->setTabChangesFocus(true);
    placeTwips(*txtDescription, 165, 1110, 6600, 1050);
    chkRequired = addCheckBox(*this, QStringLiteral("Required"), 5565, 2220, 1200, 300);

    frmResponse = new QGroupBox(QStringLiteral("Select a Response Option:"), this);
    useCaptionStyle(*frmResponse);
    placeTwips(*frmResponse, 165, 2580, 6600, 2850);
    const char *captions[3] = {"Text", "Checkbox", "Dropdown"};
    // The index is the meaning of the button in the whole class: 0 text, 1 checkbox, 2 dropdown.
    // Reordering the captions would change what is loaded and saved. The buttons stand at 240,
    // 1740 and 3240.
    for (int index = 0; index < 3; ++index) {
        // Sharing frmResponse as parent makes the three buttons exclude one another.
        optResponse[index] = new QRadioButton(QString::fromLatin1(captions[index]), frmResponse);
        useCaptionStyle(*optResponse[index]);
        placeTwips(*optResponse[index], 240 + index * 1500, 300, 1400, 300);
    }
    spdList = new SpreadGrid(frmResponse);
    spdList->setObjectName(QStringLiteral("spdList"));
    placeTwips(*spdList, 240, 690, 6120, 2040);

    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    placeTwips(*btnDelete, 165, 5610, 1125, 360);
    // Shown by Form_Load only when an existing attribute is opened.
    btnDelete->hide();
    btnOK = new QPushButton(QStringLiteral("&Ok"), this);
    btnOK->setDefault(true);
    placeTwips(*btnOK, 4335, 5610, 1125, 360);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    placeTwips(*btnCancel, 5640, 5610, 1125, 360);

    // Each call places its second control right after its first, so together the calls form one
    // chain. The Required box comes last although it stands above the options.
    setTabOrder(txtName, txtDescription);
    setTabOrder(txtDescription, optResponse[0]);
    setTabOrder(optResponse[0], optResponse[1]);
    setTabOrder(optResponse[1], optResponse[2]);
    setTabOrder(optResponse[2], spdList);
    setTabOrder(spdList, btnDelete);
    setTabOrder(btnDelete, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, chkRequired);
    // Lets eventFilter see when these two boxes receive the focus.
    txtName->installEventFilter(this);
    txtDescription->installEventFilter(this);
}

void frmNewProperty::connectHandlers()
{
    setHelpKey(*this, PropertyHelpContext);
    connect(btnOK, &QPushButton::clicked, this, &frmNewProperty::btnOK_Click);
    // Enter alone starts a new line in the description box, so Ctrl+Enter serves to press Ok from
    // there.
    clickOnCtrlEnter(*txtDescription, *btnOK);
    connect(btnDelete, &QPushButton::clicked, this, &frmNewProperty::btnDelete_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmNewProperty::btnCancel_Click);
    // clicked is emitted for the user's clicks and not for setChecked, so Form_Load has to show
    // the options grid itself. The index is captured by value because the loop variable is gone
    // when the handler runs.
    for (int index = 0; index < 3; ++index)
        connect(optResponse[index], &QRadioButton::clicked, this, [this, index] { optResponse_Click(index); });
}

// Selects the whole text on entry, so typing replaces it. The event is then passed on to QDialog,
// since the box still needs its own focus handling.
bool frmNewProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtName)
            SelectAllText(*txtName);
        else if (watched == txtDescription)
            SelectAllText(*txtDescription);
    }
    return QDialog::eventFilter(watched, event);
}

// Sets up an empty, unlocked, one-column grid and hides it until a dropdown is chosen. It wipes
// the cells, so it must run before LoadListGrid.
void frmNewProperty::InitListGrid()
{
    SpreadGrid &grid = *spdList;
    grid.resetGrid();
    grid.setMaxRows(PropertyListRows);
    grid.setMaxCols(1);
    grid.setLocked(-1, -1, false);
    grid.clearText();
    grid.setColWidth(0, 0);
    grid.setColWidth(1, 45);
    grid.setText(1, 0, QStringLiteral("Dropdown Options"));
    grid.setActiveCell(1, 1);
    grid.hide();
}

// Spreads the stored list over the rows, one option each. "Red| Green|Blue" fills rows 1 to 3 with
// "Red", "Green" and "Blue". An empty list would give a single empty row; Form_Load does not call
// it for one.
void frmNewProperty::LoadListGrid(const QString &list)
{
    const QStringList options = list.split(QLatin1Char('|'));
    // Every stored option gets its row, however many there are.
    spdList->setMaxRows(std::max<int>(PropertyListRows, static_cast<int>(options.size())));
    // Row 0 holds the caption, so option 0 goes to row 1.
    for (qsizetype i = 0; i < options.size(); ++i)
        spdList->setText(1, static_cast<int>(i) + 1, options.at(i).trimmed());
}

// Collects the options from the top down to the first empty cell; what stands below a gap is not
// part of the list. Rows "A", "B", "", "C" yield A and B. Joining them into one string is left to
// editorChecks.
QString frmNewProperty::CreateListFromGrid() const
{
    QStringList cells;
    for (int row = 1; row <= spdList->maxRows(); ++row) {
        const QString text = spdList->text(1, row);
        if (text.isEmpty())
            break;
        cells << text;
    }
    return editorChecks::CreateListFromGrid(cells);
}

// Prepares the dialog before it is shown: empty grid, captions for the kind, then the stored
// values if a name was given. The defaults come first because a new attribute returns early and
// keeps them.
void frmNewProperty::Form_Load()
{
    InitListGrid();
    for (const PropertyKindCaptions &captions : PropertyKinds)
        if (mstrAttributeType == QLatin1String(captions.kind)) {
            setWindowTitle(QString::fromLatin1(captions.window));
            lblAttributeType->setText(QString::fromLatin1(captions.label));
        }
    // Code mapping attributes have no Required setting: SetAttribute_CodeMap does not take one, so
    // the box is cleared and disabled.
    if (mstrAttributeType == QStringLiteral("CODEMAP")) {
        chkRequired->setChecked(false);
        chkRequired->setEnabled(false);
    }
    // Drops one trailing asterisk from a property's name, "Author*" becoming "Author". This has to
    // precede the lookup and filling the name box, and btnOK_Click later compares against the
    // shortened name to detect a rename.
    if (mstrAttributeType == QStringLiteral("PROPERTY") && mstrAttributeName.endsWith(QLatin1Char('*')))
        mstrAttributeName.chop(1);

    // Text is the default answer; the record's Check or List replaces it below.
    optResponse[0]->setChecked(true);
    if (mstrAttributeName.isEmpty()) {
        btnDelete->hide();
        return;
    }
    txtName->setText(mstrAttributeName);
    auto rs = gUIDataLayer->GetAttribute(mstrAttributeName, mstrAttributeType);
    if (!rs.eof()) {
        txtDescription->setPlainText(rs.field("Description").toString());
        const QString list = rs.field("List").toString();
        // Check is tested first: when it is set, a stored list is not loaded into the grid.
        if (rs.field("Check").toBool()) {
            optResponse[1]->setChecked(true);
        } else if (!list.isEmpty()) {
            optResponse[2]->setChecked(true);
            // Needed because setChecked above does not run optResponse_Click.
            spdList->show();
            LoadListGrid(list);
        }
        if (mstrAttributeType != QStringLiteral("CODEMAP"))
            chkRequired->setChecked(rs.field("Required").toBool());
    }
    rs.close();
    btnDelete->show();
    // The description every object carries can be neither renamed nor deleted.
    if (mstrAttributeName == QStringLiteral("Description")) {
        // Comes after the general show of the button, which would otherwise bring it back.
        btnDelete->hide();
        txtName->setEnabled(false);
    }
}

void frmNewProperty::optResponse_Click(int Index)
{
    // Hiding keeps the options, so switching back shows them again.
    spdList->setVisible(Index == 2);
}

// Checks the input, asks before a rename, saves through the call for the kind, then closes. A save
// that throws never reaches accept, so the dialog is not closed as saved.
void frmNewProperty::btnOK_Click()
{
    guardHandler(QStringLiteral("btnOK_Click"), PropertyModule, [&] {
        if (mstrAttributeName == QStringLiteral("Description")) {
            MsgBox(DescriptionAttributeMessage);
            QDialog::reject(); // closes; nothing was saved
            return;
        }
        const QString name = txtName->text();
        // Holds the first complaint found. Later checks run only while it is empty, so the user
        // sees one message at a time.
        QString message = editorChecks::attributeMessage(name, txtDescription->toPlainText());
        // An unchanged name is not looked up, as it would be found to exist already. For a new
        // attribute the remembered name is empty, so any name entered is checked.
        if (message.isEmpty() && name != mstrAttributeName
            && gUIDataLayer->CheckAttributeExists(name, mstrAttributeType))
            message = AttributeExistsMessage;
        const bool check = optResponse[1]->isChecked();
        // Stays empty unless Dropdown is chosen. Options still held in the hidden grid are not
        // saved with a text or checkbox answer.
        QString list;
        if (message.isEmpty() && optResponse[2]->isChecked()) {
            list = CreateListFromGrid();
            message = editorChecks::dropdownListMessage(list);
        }
        if (!message.isEmpty()) {
            MsgBox(message, vb::Information);
            return;
        }
        const bool required = chkRequired->isChecked();
        // No value marks a new attribute. For an existing one it holds the name the dialog opened
        // with, even if that has not changed.
        std::optional<QString> oldName;
        if (!mstrAttributeName.isEmpty()) {
            // Answering No returns to the open dialog with the input intact and nothing saved.
            if (name != mstrAttributeName
                && MsgBox(QStringLiteral("Are you sure you wish to rename this item?") + vbCrLf + vbCrLf
                              + QStringLiteral("WARNING: Renaming an attribute or property that is used by other "
                                               "templates may cause those templates to no longer function properly."),
                          vb::YesNo | vb::Question)
                       == vb::No)
                return;
            oldName = mstrAttributeName;
        }
        const QString description = txtDescription->toPlainText();
        if (mstrAttributeType == QStringLiteral("PROPERTY"))
            gUIDataLayer->SetAttribute_Property(name, description, check, list, required, oldName);
        else if (mstrAttributeType == QStringLiteral("TABLE"))
            gUIDataLayer->SetAttribute_Table(name, description, check, list, required, oldName);
        else if (mstrAttributeType == QStringLiteral("COLUMN"))
            gUIDataLayer->SetAttribute_Column(name, description, check, list, required, oldName);
        else if (mstrAttributeType == QStringLiteral("CODEMAP"))
            gUIDataLayer->SetAttribute_CodeMap(name, description, check, list, oldName);
        accept();
    });
}

// Deletes the attribute after a warning. Only Yes goes ahead; any other answer leaves the dialog
// as it was.
void frmNewProperty::btnDelete_Click()
{
    guardHandler(QStringLiteral("btnDelete_Click"), PropertyModule, [&] {
        if (MsgBox(QStringLiteral("Are you sure you wish to delete this item?") + vbCrLf + vbCrLf
                       + QStringLiteral("WARNING: Deleting an attribute or property that is used by other "
                                        "templates may cause those templates to no longer function properly."),
                   vb::YesNo | vb::Question)
            != vb::Yes)
            return;
        // The definition the dialog opened with, whatever the name box holds now.
        gUIDataLayer->ClearAttribute(mstrAttributeName, mstrAttributeType);
        // Closes as accepted, so edit() returns true after a deletion just as after a save.
        accept();
    });
}

void frmNewProperty::btnCancel_Click()
{
    // The class name matters: an unqualified reject() would call the override below, which calls
    // this handler, without end.
    QDialog::reject();
}

// QDialog calls this for Escape and for closing the window, so both take the same path as the
// Cancel button.
void frmNewProperty::reject()
{
    btnCancel_Click();
}
