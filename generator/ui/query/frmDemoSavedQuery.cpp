// The query child window's stored queries: loading one into the designer, checking the query
// before it is saved and saving it under its name. The text passes between the repository and
// the designer through a private temporary file.
#include "generator/ui/query/frmDemo.h"

#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/core/SavedQueryLockWait.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/ui/query/QueryReconnect.h"
#include "generator/ui/query/SavedQueryFile.h"
#include "generator/ui/query/SavedQueryRules.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "generator/ui/query/modDVDemo.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/StatementDescription.h"
#include "platform/com/ComError.h"
#include "platform/forms/MessageBox.h"

namespace {

dvSQLPane *frmDemoSavedSqlPane(QWidget *pane)
{
    return qobject_cast<dvSQLPane *>(pane);
}

} // namespace

void frmDemo::setFileName(const QString &FileName)
{
    m_FileName = FileName;
    setDistinctTitle(FileName);
}

void frmDemo::closeWithoutAsking()
{
    m_Changed = false;
    closeAnswered();
}

void frmDemo::LoadQuery(const QString &FileName)
{
    try {
        // Removed when this ends, also when the designer cannot read it.
        SavedQueryFile file;
        file.write(gUIDataLayer->GetTableQuery(ConnectionName, FileName));
        if (!designer()->LoadQuery(file.path())) {
            // The stored connection did not open: the frame goes on with a fresh window.
            m_Changed = false;
            modDVDemo::SetStatusText(QString(), true);
            closeWithoutAsking();
            return;
        }
        setFileName(FileName);
        m_Changed = false;
        file.remove();
        FillBrowser();
    } catch (const ComError &error) {
        m_Changed = false;
        modDVDemo::SetStatusText(QString(), true);
        MsgBox(error.description(), vb::Critical);
        closeWithoutAsking();
    }
}

void frmDemo::SaveQuery(const QString &FileName)
{
    QString text;
    {
        SavedQueryFile file;
        QString path = file.path();
        designer()->SaveQuery(path);
        file.makePrivate();
        text = KavoGenGetFileContents(path);
    }
    gUIDataLayer->SetTableQuery(ConnectionName, FileName, text);
    gUIDataLayer->SetDefaultDescription_Query(ConnectionName, FileName);
    setFileName(FileName);
    m_Changed = false;
}

bool frmDemo::ProcessSave()
{
    dvSQLPane *sql = frmDemoSavedSqlPane(m_PaneWidgets[QueryPaneLayout::Sql]);
    if (!sql)
        return false;
    if (auto *grid = qobject_cast<dvGridPane *>(m_PaneWidgets[QueryPaneLayout::Grid]))
        grid->FinishEdit();
    const QString statement = sql->ParseParameters();
    // A cancelled parameter leaves nothing to read back: the design stays as it is.
    if (statement.isEmpty())
        return false;
    // The statement is read into the design; one without parameters is kept as the user typed it
    // (comments, line breaks and blanks), which is the text the query is saved with.
    if (statement == sql->SQLStatement())
        sql->readTypedText();
    else
        sql->ParseSQLStatement(statement);
    if (!CheckQuery())
        return false;
    if (gUIDataLayer->CheckHasDuplicates(ConnectionName, statement)) {
        MsgBox(SavedQueryRules::DuplicateColumnsMessage, vb::Information, SavedQueryRules::RefusalTitle);
        return false;
    }
    if (SavedQueryRules::hasMultipleSelects(statement)) {
        MsgBox(SavedQueryRules::MultipleSelectsMessage, vb::Information, SavedQueryRules::RefusalTitle);
        return false;
    }
    return m_frame && m_frame->mnuSave_Click(this);
}

bool frmDemo::CheckQuery()
{
    bool result = false;
    try {
        dvSQLPane *sql = frmDemoSavedSqlPane(m_PaneWidgets[QueryPaneLayout::Sql]);
        if (!sql)
            return false;
        if (auto *grid = qobject_cast<dvGridPane *>(m_PaneWidgets[QueryPaneLayout::Grid]))
            grid->FinishEdit();
        const QString statement = sql->ParseParameters();
        if (statement.isEmpty())
            return false;
        modDVDemo::SetStatusText(SavedQueryRules::CheckingText, true);
        // The provider prepares and describes the statement: the test never changes the user's
        // data. A driver that cannot describe gets a SELECT opened and closed; any other
        // statement is then left to the repository's own check when it is stored.
        // A lock another session holds on what it reads is waited for no longer than the save's
        // own check and generation's check of the query wait.
        ado::Connection &connection = userSession();
        QueryReconnect::run(connection, [&] {
            const SessionLockWaitBound bound(connection, SavedQueryLockWaitSeconds);
            if (!ado::describeStatement(connection, statement) && SavedQueryRules::isSelect(statement)) {
                ado::Recordset records;
                records.open(statement, connection, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified,
                             ado::StatementsEnum::adStatementsOne);
                records.close();
            }
        });
        result = true;
        modDVDemo::SetStatusText(QString(), true);
    } catch (const ComError &error) {
        const bool lockWaitSpent = m_UserSession.isOpen() && isSavedQueryLockWaitSpent(m_UserSession.identity(), error);
        MsgBox(lockWaitSpent ? savedQueryLockWaitProblem(error.description()) : error.description(), vb::Information,
               SavedQueryRules::CheckErrorTitle);
        modDVDemo::SetStatusText(QString(), true);
    }
    return result;
}
