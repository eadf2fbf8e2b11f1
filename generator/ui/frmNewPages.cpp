// The main window's project, deployment, connections and schema errors pages. Every edit on
// them reaches the repository at once; none has a save button.
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "platform/ado/ConnectionString.h"
#include "generator/ui/MainWindowLayout.h"
#include "generator/ui/frmNew.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/PictureButton.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"
#include "platform/forms/SpreadGrid.h"
#include "platform/forms/UiHelpers.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {

const QString PagesModule = QStringLiteral("frmNew");

// The folder a deployment box names is often not made yet (it is made at generation): the folder
// browser starts in the nearest folder above it that exists, not in the program's working folder.
QString nearestExistingFolder(const QString &path)
{
    // Turns a leading "~" into the home folder by dropping that one character: "~/out" becomes
    // "/home/dev/out" when home is "/home/dev". A form such as "~name" is not expanded and falls
    // under the relative paths below.
    QString folder = path.trimmed();
    if (folder.startsWith(QLatin1String("~/")) || folder == QLatin1String("~"))
        folder = QDir::homePath() + folder.mid(1);
    // A relative path would be resolved against the working folder, so it gets the home folder, as
    // an empty box does.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return QDir::homePath();
    // Climbs one level at a time. For "/srv/out/app" with just "/srv" in place, it tries
    // "/srv/out/app", then "/srv/out", and returns "/srv". The isRoot test ends the loop even when
    // the root itself does not exist, such as a missing drive.
    QDir dir(QDir::cleanPath(folder));
    while (!dir.exists() && !dir.isRoot())
        dir.setPath(QDir::cleanPath(dir.absolutePath() + QStringLiteral("/..")));
    return dir.absolutePath();
}

// Reads a field of the current record with NULL as an empty string. Callers therefore cannot tell
// NULL from stored empty text, and both lead to the same placeholder on the project page.
QString fieldText(const ado::Recordset &rows, const char *field)
{
    const Variant value = rows.field(QString::fromLatin1(field));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// --- Project page ---

void frmNew::PageDisplay_Project()
{
    // A project without a record is an error here: the handler raises ADO's 3021, the code for
    // having no current record, where the deployment page simply returns.
    guardHandler(QStringLiteral("PageDisplay_Project"), PagesModule, [&] {
        ShowFrame(QStringLiteral("frmProject"));
        lblProjectName->setText(gstrProjectName);
        auto details = gUIDataLayer->GetProjectDetails();
        if (details.eof())
            throw ComError(3021, QStringLiteral("ADODB.Recordset"),
                           QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
        // The text that txtDescription_LostFocus compares against. It has to follow each load, or
        // leaving the box would store a description nobody changed.
        m_storedDescription = fieldText(details, "ProjectDescription");
        txtDescription->setPlainText(m_storedDescription);
        const QString extracted = fieldText(details, "LastExtractedDateTime");
        lblExtractDate->setText(extracted.isEmpty() ? QStringLiteral("< No schema has been extracted >") : extracted);
        const QString generated = fieldText(details, "LastGeneratedDateTime");
        lblGenDate->setText(generated.isEmpty() ? QStringLiteral("< No code has been generated >") : generated);
    });
}

void frmNew::txtDescription_LostFocus()
{
    // Stores the description when the box loses focus, and only if it differs from the last text
    // loaded or saved.
    guardHandler(QStringLiteral("txtDescription_LostFocus"), PagesModule, [&] {
        if (gstrProjectName.isEmpty())
            return; // no project open: nothing to describe
        // Leaving the box is no change by itself: only a new text is stored.
        const QString description = txtDescription->toPlainText();
        if (description == m_storedDescription)
            return;
        // The remembered text moves on only after a successful save. If the save fails, the box
        // goes back to the stored text, so screen and repository agree.
        if (guardSave([&] { gUIDataLayer->SetProjectDetails(description); }))
            m_storedDescription = description;
        else
            txtDescription->setPlainText(m_storedDescription);
    });
}

// --- Deployment page ---

void frmNew::PageDisplay_Deploy()
{
    guardHandler(QStringLiteral("PageDisplay_Deploy"), PagesModule, [&] {
        ShowFrame(QStringLiteral("frmDeploy"));
        auto details = gUIDataLayer->GetProjectDetails();
        // Without a record the page appears with whatever its boxes held before.
        if (details.eof())
            return;
        // NULL and text that is no number both become 0, which the range check further down turns
        // away.
        const Variant selected = details.field(QStringLiteral("SelectedDeploymentDir"));
        const int s = selected.isNull() ? 0 : selected.toString().toInt();
        // Filling the page is no change: it writes nothing.
        const QScopedValueRollback<bool> filling(m_fillingDeploy, true);
        // The folders are filled before the selection is checked, so a bad selection still leaves
        // them readable. The fill flag is rolled back even when that check throws.
        for (int i = 0; i < 4; ++i) {
            // Fields count from 1 and arrays from 0: i = 0 reads DeploymentDir1. The temporary
            // byte array lives until the end of the full statement, so the pointer stays valid
            // during the call.
            m_storedDeploy[i] = fieldText(details, QStringLiteral("DeploymentDir%1").arg(i + 1).toLatin1().constData());
            txtDeploymentDir[i]->setText(m_storedDeploy[i]);
        }
        // Accepts 1 to 4. Anything else would index outside the four radio buttons, so it is
        // raised as a subscript error first.
        if (s < 1 || s > 4)
            throw ComError::standard(vbErr::SubscriptOutOfRange);
        // Kept in the repository's count from 1, while showDeploymentChoice wants it from 0.
        m_storedDeploySelected = s;
        showDeploymentChoice(s - 1);
    });
}

// Checks one radio button and enables only its folder box. The index counts from 0 and must be 0
// to 3, as it is used on the arrays directly.
void frmNew::showDeploymentChoice(int index)
{
    optDeploy[index]->setChecked(true);
    for (int i = 0; i < 4; ++i)
        txtDeploymentDir[i]->setEnabled(i == index);
}

// Shows the choice first and saves it second. Index counts from 0 and the stored number from 1, so
// a click on the third button saves 3.
void frmNew::optDeploy_Click(int Index)
{
    guardHandler(QStringLiteral("optDeploy_Click"), PagesModule, [&] {
        showDeploymentChoice(Index);
        if (m_fillingDeploy)
            return;
        // On a failed save the last stored choice is shown again. If no valid choice was ever
        // loaded there is nothing to return to, and the clicked button stays checked.
        if (guardSave([&] { gUIDataLayer->SetProjectDeployment_Selected(Index + 1); }))
            m_storedDeploySelected = Index + 1;
        else if (m_storedDeploySelected >= 1 && m_storedDeploySelected <= 4)
            showDeploymentChoice(m_storedDeploySelected - 1);
    });
}

// Saves one folder box on a change of its text. N counts from 1, like the repository fields.
// Changes made while the page fills itself, or with no project open, are ignored.
void frmNew::txtDeploymentDirChange(int N)
{
    guardHandler(QStringLiteral("txtDeploymentDir%1Change").arg(N), PagesModule, [&] {
        if (gstrProjectName.isEmpty() || m_fillingDeploy)
            return;
        QLineEdit &box = *txtDeploymentDir[N - 1];
        const QString folder = box.text();
        if (guardSave([&] { gUIDataLayer->SetProjectDeployment(folder, N); })) {
            m_storedDeploy[N - 1] = folder;
            return;
        }
        // Putting the old text back is itself a change of the box; the flag keeps it from starting
        // another save after the failed one.
        const QScopedValueRollback<bool> showing(m_fillingDeploy, true);
        box.setText(m_storedDeploy[N - 1]);
    });
}

// Only fills the box with the picked folder. Storing it belongs to txtDeploymentDirChange.
void frmNew::btnDeploymentDir_Click(int N)
{
    guardHandler(QStringLiteral("btnDeploymentDir%1_Click").arg(N), PagesModule, [&] {
        const QString path =
            seams::filePicker().folder(this, QString(), nearestExistingFolder(txtDeploymentDir[N - 1]->text())).trimmed();
        // An empty result means no folder was picked, and the box keeps its text.
        if (!path.isEmpty())
            txtDeploymentDir[N - 1]->setText(path);
    });
}

void frmNew::btnDeleteProject_Click()
{
    guardHandler(QStringLiteral("btnDeleteProject_Click"), PagesModule, [&] {
        if (gstrProjectName.isEmpty())
            return; // no project open
        if (MsgBox(QStringLiteral("Are you sure you wish to delete this project?"), vb::YesNo | vb::Question,
                   windowTitle())
            == vb::No)
            return;
        // A refused deletion leaves the project open as it was.
        if (!guardSave([&] {
                // Lives inside the save's lambda, so the busy cursor ends with the deletion and
                // does not cover the steps that follow.
                WaitCursor busy;
                gUIDataLayer->DeleteCurrentProject(QString());
            }))
            return;
        // From here on the deletion has succeeded, and the window is taken back to its state
        // without a project.
        tvwMain->clearNodes();
        // The deleted project is no longer current anywhere, so no command acts on it any more.
        gUIDataLayer->setProjectName(QString());
        // Must come before the switch to the intro frame. That switch can take the focus from the
        // description box, and the empty name is what makes txtDescription_LostFocus return
        // without writing.
        gstrProjectName.clear();
        setWindowTitle(mainWindowCaption(QString()));
        btnGo->setEnabled(false);
        LoadProjectDropDown();
        ShowFrame(QStringLiteral("frmIntro"));
    });
}

// --- Connections and schema errors pages ---

void frmNew::prepareGrid(SpreadGrid &grid, int cols)
{
    // Brings a grid to a blank, unlocked state and scrolls back to the top. The 2000 rows are
    // working room; the caller sets the real count after its loop.
    grid.setTabMovesCells(true);
    grid.setMaxRows(2000);
    grid.setMaxCols(cols);
    grid.setLocked(-1, -1, false);
    grid.clearCells();
    grid.setActiveCell(1, 1);
    grid.showCell(1, 1);
}

void frmNew::PageDisplay_Connections()
{
    guardHandler(QStringLiteral("PageDisplay_Connections"), PagesModule, [&] {
        ShowFrame(QStringLiteral("frmConnections"));
        SpreadGrid &grid = *spdConnections;
        grid.setRedraw(false);
        // Turns redraw back on when the handler ends, also after an exception from the query.
        struct Resume { SpreadGrid &g; ~Resume() { g.setRedraw(true); } } resume{grid};
        prepareGrid(grid, 3);
        // Indexed by column number; the leading 0 hides the row header column.
        const double widths[] = {0, 21.5, 27, 4};
        for (int col = 0; col <= 3; ++col)
            grid.setColWidth(col, widths[col]);
        grid.setText(1, 0, QStringLiteral("Connection"));
        grid.setText(2, 0, QStringLiteral("Connection String"));
        grid.setText(3, 0, QStringLiteral("Edit"));
        // Follows the fixed widths, which would otherwise undo the fitting.
        Resize_spdConnections();
        int row = 0;
        for (auto connections = gUIDataLayer->GetConnectionsForProject(); !connections.eof(); connections.moveNext()) {
            ++row;
            grid.setText(1, row, fieldText(connections, "Connection"));
            // Passwords are masked for display, so this cell is not a usable connection string.
            // The editor is given the name from column 1 instead.
            grid.setText(2, row, ado::maskPasswords(fieldText(connections, "ConnectionString")));
            grid.setButtonCell(3, row, QStringLiteral("..."));
            for (int col = 1; col <= 3; ++col)
                grid.setLocked(col, row, true);
        }
        grid.setMaxRows(row);
    });
}

void frmNew::PageDisplay_Errors()
{
    guardHandler(QStringLiteral("PageDisplay_Errors"), PagesModule, [&] {
        ShowFrame(QStringLiteral("frmErrors"));
        SpreadGrid &grid = *spdErrors;
        grid.setRedraw(false);
        struct Resume { SpreadGrid &g; ~Resume() { g.setRedraw(true); } } resume{grid};
        prepareGrid(grid, 4);
        // The last entry gives column 4 zero width; it gets neither caption nor text.
        const double widths[] = {0, 35, 8, 44.625, 0};
        for (int col = 0; col <= 4; ++col)
            grid.setColWidth(col, widths[col]);
        grid.setText(1, 0, QStringLiteral("Table"));
        grid.setText(2, 0, QStringLiteral("Type"));
        grid.setText(3, 0, QStringLiteral("Description"));
        Resize_spdErrors();
        int row = 0;
        for (auto errors = gUIDataLayer->GetSchemaErrors(); !errors.eof(); errors.moveNext()) {
            ++row;
            grid.setText(1, row, fieldText(errors, "TableName"));
            grid.setText(2, row, fieldText(errors, "ErrorType"));
            grid.setText(3, row, fieldText(errors, "ErrorDescription"));
            for (int col = 1; col <= 3; ++col)
                grid.setLocked(col, row, true);
        }
        // With no schema errors this is 0, and the page shows its captions alone.
        grid.setMaxRows(row);
    });
}

void frmNew::spdConnections_Click(int Col, int Row)
{
    guardHandler(QStringLiteral("spdConnections_Click"), PagesModule, [&] {
        // Reacts to the button column only, and Row 0 is the caption row.
        if (Col != 3 || Row <= 0)
            return;
        editConnection(spdConnections->text(1, Row));
    });
}

// Column 2 and width 27 repeat the width table in PageDisplay_Connections; change both together.
void frmNew::Resize_spdConnections()
{
    guardHandler(QStringLiteral("Resize_spdConnections"), PagesModule, [&] {
        ResizeGridColumn(*spdConnections, MainWindowLayout::gridLoadWidth(QStringLiteral("spdConnections")), 2, 27);
    });
}

// Fits the description, column 3. Its 44.625 likewise has to match the table in
// PageDisplay_Errors.
void frmNew::Resize_spdErrors()
{
    guardHandler(QStringLiteral("Resize_spdErrors"), PagesModule, [&] {
        ResizeGridColumn(*spdErrors, MainWindowLayout::gridLoadWidth(QStringLiteral("spdErrors")), 3, 44.625);
    });
}
