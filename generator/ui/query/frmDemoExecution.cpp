// Running the query child window's SQL text on the designer's connection: a statement that returns
// rows fills the results grid, any other is answered with the count of records it changed.
#include "delvane/sql/TypedStatementGate.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/ui/query/QueryReconnect.h"
#include "generator/ui/query/QueryResultsModel.h"
#include "generator/ui/query/QueryResultsValue.h"
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/frmSelectTop.h"
#include "generator/ui/query/modDVDemo.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/forms/MessageBox.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>

namespace {

// Tells the window when the user starts and ends editing a value of the results grid. An editor
// whose text the user did not change writes nothing back, so that a cell only opened and left
// keeps its value, a NULL included.
class frmDemoResultsDelegate : public QStyledItemDelegate
{
public:
    frmDemoResultsDelegate(std::function<void(bool)> editing, QObject *parent)
        : QStyledItemDelegate(parent), m_editing(std::move(editing))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_open = editor;
        m_editing(true);
        return editor;
    }
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        QStyledItemDelegate::destroyEditor(editor, index);
        m_editing(false);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && !line->isModified())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    // Closes the open editor without writing what it holds (its losing the focus would).
    void dropOpenEdit()
    {
        if (!m_open)
            return;
        m_open->removeEventFilter(this);
        emit closeEditor(m_open, QAbstractItemDelegate::NoHint);
        m_open = nullptr;
    }

private:
    std::function<void(bool)> m_editing;
    mutable QPointer<QWidget> m_open;
};

const QString frmDemoExecutingText = QStringLiteral("Executing Query...");

} // namespace

void frmDemo::bindResultsGrid()
{
    grdQuery->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdQuery->setItemDelegate(new frmDemoResultsDelegate(
        [this](bool editing) {
            if (editing && m_Results.isOpen())
                lblGridInfo->setText(QStringLiteral("Editing Record."));
            else
                grdQuery_RowColChange();
        },
        grdQuery));
    // The command that empties a cell to NULL, on its key and in the grid's context menu.
    auto *setNull = new QAction(QueryResultsValue::SetNullText, grdQuery);
    setNull->setShortcut(QKeySequence(QueryResultsValue::SetNullKey));
    setNull->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grdQuery->addAction(setNull);
    grdQuery->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(setNull, &QAction::triggered, this, &frmDemo::grdQuery_SetNull);
}

void frmDemo::grdQuery_SetNull()
{
    auto *results = qobject_cast<QueryResultsModel *>(grdQuery->model());
    const QModelIndex cell = grdQuery->currentIndex();
    if (!results || !cell.isValid() || !(results->flags(cell) & Qt::ItemIsEditable))
        return;
    // What was typed into the cell so far gives way to the NULL.
    if (auto *delegate = dynamic_cast<frmDemoResultsDelegate *>(grdQuery->itemDelegate()))
        delegate->dropOpenEdit();
    results->setNull(cell);
}

namespace {

// The grid pane's open edit is finished and the parameters are asked; the empty text when there
// is no SQL pane or a parameter was cancelled.
QString frmDemoPreparedText(QWidget *gridPane, QWidget *sqlPane)
{
    if (auto *grid = qobject_cast<dvGridPane *>(gridPane))
        grid->FinishEdit();
    auto *sql = qobject_cast<dvSQLPane *>(sqlPane);
    if (!sql || sql->SQLStatement().isEmpty())
        return QString();
    return sql->ParseParameters();
}

} // namespace

void frmDemo::ExecuteQuery()
{
    try {
        const QString text = frmDemoPreparedText(m_PaneWidgets[QueryPaneLayout::Grid], m_PaneWidgets[QueryPaneLayout::Sql]);
        if (text.isEmpty())
            return;
        modDVDemo::SetStatusText(frmDemoExecutingText, true);
        // The database decides what one statement is (a text it reads as more is refused whole)
        // and whether it returned rows: every text takes this one path. The new rows are read
        // before the previous ones go, so a refused statement leaves the grid as it was.
        ado::Recordset records;
        qint64 affected = -1;
        ado::Connection &session = userSession();
        records.setPlanSession(programSession());
        auto open = [&] {
            records.open(text, session, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText,
                         ado::StatementsEnum::adStatementsOne, &affected);
        };
        // A session lost on the way is told, with what went with it; the text is not run again.
        QueryReconnect::run(session, open);
        // An open transaction the statement ended by itself (DDL, a procedure's COMMIT) is told at
        // once; so is a COMMIT or ROLLBACK whose transaction the database could not be asked about.
        QString ended = QueryReconnect::serverEndText(session);
        if (const QString note = session.isOpen() ? session.provider().takeEndNote() : QString(); !note.isEmpty())
            ended = ended.isEmpty() ? note : ended + QStringLiteral("\r\n") + note;
        // A statement that returns no rows (an UPDATE, SELECT … INTO a variable) ran: the grid
        // keeps what it showed.
        if (!records.isOpen()) {
            // The rows shown may now name a table the statement made, renamed or dropped.
            if (m_Results.isOpen())
                m_Results.noteSessionRan();
            // A statement without a count of rows may have made, changed or dropped a table, or
            // ended the transaction that held one: the program asks again what it knew of tables.
            if (affected < 0)
                tablesMayHaveChanged();
            modDVDemo::SetStatusText(QString(), true);
            const QString done = affected < 0 ? QStringLiteral("Query executed successfully.")
                                              : QString::number(affected) + QStringLiteral(" record(s) affected.");
            MsgBox(ended.isEmpty() ? done : done + QStringLiteral("\r\n") + ended, vb::Information);
        } else {
            // What the rows allow is decided for every result, asked in the program's session:
            // another client may have dropped or changed a key since the last one.
            auto *model = new QueryResultsModel(records, grdQuery, &programSession());
            connect(model, &QueryResultsModel::WriteFailed, this,
                    [this, model](const QString &description, int row, int column) {
                        // The grid is still inside its edit commit here: the box is raised by
                        // this window once the commit has finished.
                        QMetaObject::invokeMethod(
                            this, [this, grid = QPointer<QAbstractItemModel>(model), description, row, column] {
                                grdQuery_WriteRefused(description, grid, row, column);
                            },
                            Qt::QueuedConnection);
                    });
            connect(model, &QueryResultsModel::NoteChanged, this, [this] { grdQuery_RowColChange(); });
            // A value stored other than typed is said the same way, after the commit.
            connect(model, &QueryResultsModel::WriteNoted, this,
                    [this, model](const QString &description, int row, int column) {
                        QMetaObject::invokeMethod(
                            this, [this, grid = QPointer<QAbstractItemModel>(model), description, row, column] {
                                grdQuery_WriteRefused(description, grid, row, column);
                            },
                            Qt::QueuedConnection);
                    });
            if (m_Results.isOpen())
                m_Results.close();
            m_Results = records;
            QAbstractItemModel *previous = grdQuery->model();
            grdQuery->setModel(model);
            delete previous;
            grdQuery->resizeColumnsToContents();
            connect(grdQuery->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this](const QModelIndex &current) {
                        if (m_Results.isOpen() && current.isValid()) {
                            try {
                                m_Results.setAbsolutePosition(current.row() + 1);
                            } catch (const ComError &) {
                                // A row the recordset cannot move to leaves it where it was; the grid still shows the values.
                            }
                        }
                        grdQuery_RowColChange();
                    });
            tabQuery->setCurrentIndex(1);
            tabQuery_Click();
            grdQuery_RowColChange();
            if (!ended.isEmpty())
                MsgBox(ended, vb::Information);
        }
        modDVDemo::SetStatusText(QString(), true);
    } catch (const ComError &error) {
        modDVDemo::SetStatusText(QString(), true);
        MsgBox(error.description(), vb::Information);
        modDVDemo::SetStatusText(QString(), true);
    }
}

void frmDemo::grdQuery_WriteRefused(const QString &description, const QPointer<QAbstractItemModel> &results, int row,
                                    int column)
{
    // The box's return leaves this window the frame's active child with the keyboard in the cell
    // the user was editing, so that the next edit goes to this window's database.
    auto activate = [this] {
        window()->activateWindow();
        if (auto *child = qobject_cast<QMdiSubWindow *>(parentWidget()); child && child->mdiArea())
            child->mdiArea()->setActiveSubWindow(child);
    };
    activate();
    MsgBox(description, vb::Information);
    activate();
    if (results && grdQuery->model() == results.data() && row < results->rowCount() && column < results->columnCount())
        grdQuery->setCurrentIndex(results->index(row, column));
    grdQuery->setFocus(Qt::OtherFocusReason);
}

void frmDemo::grdQuery_RowColChange()
{
    if (!m_Results.isOpen())
        return;
    QString info;
    if (m_Results.editMode() != ado::adEditNone)
        info = QStringLiteral("Editing Record.");
    else if (m_Results.recordCount() == 0)
        info = NoRecordsText;
    else
        info = QStringLiteral("Record ") + QString::number(m_Results.absolutePosition());
    // Rows the grid cannot write say why.
    if (const auto *model = qobject_cast<const QueryResultsModel *>(grdQuery->model()))
        if (const QString reason = model->gridNote(); !reason.isEmpty())
            info += QStringLiteral("  ") + reason;
    if (lblGridInfo->text() == info)
        return;
    lblGridInfo->setText(info);
    // The text wraps within the window's width; the tooltip holds it whole as well.
    lblGridInfo->setToolTip(info);
    picTab_Resize(1);
}

void frmDemo::tablesMayHaveChanged()
{
    // The browser's folders are read again when next opened.
    if (designer()->Connection().isOpen())
        FillBrowser();
}

void frmDemo::DistinctRecords()
{
    // The command turns over the DISTINCT of the statement the SQL pane shows, typed or written.
    if (designer()->typedStatementGate()->readFirst() == TypedStatementGate::Outcome::Refused)
        return;
    designer()->setDistinctRecords(!designer()->DistinctRecords());
}

void frmDemo::SelectTopRecords()
{
    // The dialog offers the row limit of the statement the SQL pane shows, typed or written.
    if (designer()->typedStatementGate()->readFirst() == TypedStatementGate::Outcome::Refused)
        return;
    designer()->setSelectTopRecords(modDVDemo::PromptTopRecords(designer()->SelectTopRecords()));
}
