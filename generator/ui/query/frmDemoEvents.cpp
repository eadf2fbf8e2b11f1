// The query child window's answers to the designer's and the panes' events, and its table, SQL
// and edit commands, which the frame's menus call by name and the toolbar calls directly.
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/ItemImageList.h"
#include "delvane/sql/TypedStatementGate.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/model/dvParameter.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/frmParameter.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "generator/ui/query/modDVDemo.h"
#include "platform/ado/AdoEnums.h"
#include "platform/com/ComError.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTreeWidget>

namespace {

// The blue of a foreign-key column (0x00BBGGRR).
constexpr int frmDemoForeignKeyColour = 16711680;

const QString frmDemoOnlyTablesDropped = QStringLiteral("Only tables and views can be dragged onto the diagram pane.");
const QString frmDemoClearQuestion = QStringLiteral("Are you sure you want to remove all the tables?");
const QString frmDemoNoCellToZoom =
    QStringLiteral("You have to select a cell in the grid before you can zoom an expression.");
const QString frmDemoNoCellToBuild =
    QStringLiteral("You have to select a cell in the grid before you can use the expression builder.");

// The SQL functions every query window adds to its designer: name, syntax, description (null:
// none).
struct frmDemoFunction
{
    // LoadFunctionList wraps these pointers in QLatin1String, so entries must stay Latin-1 text.
    // It tests only the description for null; every entry needs a name and a syntax.
    const char *name, *syntax, *description;
};
// The entries are handed to the designer in the order they stand here. An argument in square
// brackets, as the last one of ROUND, marks what may be left out of the call.
const frmDemoFunction frmDemoFunctions[] = {
    {"STDEV", "STDEV(@expr:af=0)", "Standard Deviation"},
    {"STDEVP", "STDEVP(@expr:af=0)", "Standard Deviation for Population"},
    {"VAR", "VAR(@expr:af=0)", "Variance"},
    {"VARP", "VARP(@expr:af=0)", "Variance for Population"},
    {"GETDATE", "GETDATE()", nullptr},
    {"DATEADD", "DATEADD(@Interval:af=0,@Number:af=0,@Date:af=0)",
     "Returns a new datetime value based on adding an interval to the specified date."},
    {"DATEDIFF", "DATEDIFF(@datepart:af=0,@startdate:af=0,@enddate:af=0)",
     "Returns the number of date and time boundaries crossed between two specified dates. "},
    {"DATENAME", "DATENAME(@datepart:af=0,@date:af=0)",
     "Returns a character string representing the specified datepart of the specified date."},
    {"DATEPART", "DATEPART(@datepart:af=0,@date:af=0)",
     "Returns an integer representing the specified datepart of the specified date."},
    {"DAY", "DAY(@date:af=0)", "Returns an integer representing the day datepart of the specified date."},
    {"GETUTCDATE", "GETUTCDATE()", "Returns the datetime value representing the Greenwich Mean Time"},
    {"MONTH", "MONTH(@date:af=0)", "Returns an integer that represents the month part of a specified date."},
    {"YEAR", "YEAR(@date:af=0)", "Returns an integer that represents the year part of a specified date."},
    {"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP",
     "Returns the current date and time. This function is equivalent to GETDATE()."},
    {"CEILING", "CEILING(@Number:af=0)",
     "Returns the smallest integer greater than, or equal to, the given numeric expression."},
    {"FLOOR", "FLOOR(@Number:af=0)", "Returns the largest integer less than or equal to the given numeric expression."},
    {"LOG", "LOG(@Number:af=0)", "Returns the natural logarithm of the given float expression."},
    {"LOG10", "LOG10(@Number:af=0)", "Returns the base-10 logarithm of the given float expression."},
    {"ROUND", "ROUND(@Number:af=0,@length:af=0,[@function:af=0])",
     "Returns a numeric expression, rounded to the specified length or precision."},
    {"CHARINDEX", "CHARINDEX(@expr:af=0,@expr:af=0,[@Start:af=0])",
     "Returns the starting position of the specified expression in a character string. "},
    {"LEFT", "LEFT(@expr:af=0,@length:af=0)",
     "Returns the part of a character string starting at a specified number of characters from the left."},
    {"LEN", "LEN(@expr:af=0)",
     "Returns the number of characters, rather than the number of bytes, of the given string expression, "
     "excluding trailing blanks."},
    {"LOWER", "LOWER(@expr:af=0)",
     "Returns a character expression after converting uppercase character data to lowercase."},
    {"LTRIM", "LTRIM(@expr:af=0)", "Returns a character expression after removing leading blanks."},
    {"PATINDEX", "PATINDEX('%Pattern%':af=0,@expr:af=0)",
     "Returns the starting position of the first occurrence of a pattern in a specified expression, or zeros if "
     "the pattern is not found, on all valid text and character data types."},
    {"REVERSE", "REVERSE(@expr:af=0)", "Returns the reverse of a character expression."},
    {"RIGHT", "RIGHT(@expr:af=0,@length:af=0)",
     "Returns the part of a character string starting a specified number of integer_expression characters from "
     "the right."},
    {"RTRIM", "RTRIM(@expr:af=0)", "Returns a character string after truncating all trailing blanks."},
    {"SPACE", "SPACE(@Int_Expression:af=0)", "Returns a string of repeated spaces."},
    {"SUBSTRING", "SUBSTRING(@exp:af=0r, @start:af=0,@length:af=0)",
     "Returns part of a character, binary, text, or image expression"},
    {"UPPER", "UPPER(@expr:af=0)",
     "Returns a character expression with lowercase character data converted to uppercase."},
    {"CLNG", "CLNG(@expr:af=0)", nullptr},
    {"CCUR", "CCUR(@expr:af=0)", nullptr},
    {"CDBL", "CDBL(@expr:af=0)", nullptr},
    {"CONVERT", "CONVERT(@datatype:af=0, @expr:af=0, @param:af=0)", nullptr},
    {"ISNULL", "ISNULL(@field:af=0)", "Evaluates whether an expression contains a NULL value."},
    {"CURRENT_USER", "CURRENT_USER", nullptr},
    {"USER_NAME", "USER_NAME([@id:af=0])", "Returns a user database username from a given identification number."},
};

// Takes drops of browser nodes on the diagram's canvas; every other drag passes on to the pane.
class frmDemoDiagramDropFilter : public QObject
{
public:
    // The parent owns the filter and deletes it; the window is only pointed at and must outlive
    // it. bindEventHandlers passes the diagram pane as parent.
    frmDemoDiagramDropFilter(frmDemo *window, QObject *parent) : QObject(parent), m_window(window) {}

protected:
    // Returning true ends the event here, so the canvas does not see a browser drag at all.
    // Returning false lets it travel on to the canvas as if no filter were installed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // One cast serves both cases, because QDragEnterEvent derives from QDragMoveEvent.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            // source() is null for a drag that starts in another application, so such a drag fails
            // this test as well and goes on to the pane.
            if (drag->source() != m_window->browserTree())
                return false;
            // Qt delivers a drop only where the drag was accepted, so without this the Drop case
            // below would not be reached for browser nodes.
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() != m_window->browserTree())
                return false;
            // The drop is accepted before the table is added, so the drag ends as accepted even
            // when the node turns out to be a folder or a column, or the add fails.
            drop->acceptProposedAction();
            const QPointF at = drop->position();
            // Qt does not support exceptions that leave an event handler, so a failure of the
            // database or the designer has to end here, as a message.
            try {
                m_window->dvDiagramPane1_DragDrop(drop->source(), float(at.x()), float(at.y()));
            } catch (const ComError &error) {
                MsgBox(error.description(), vb::Critical);
            }
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    frmDemo *m_window;
};

// The name a foreign-key lookup restricts by: a schema-qualified table name ("sales.orders") is
// split at the provider's separator outside quotes so that schema and table are restricted apart.
void frmDemoSplitTableName(const dvDelvane *designer, const QString &tag, QString &schema, QString &table)
{
    // Two parts give both names: "sales.orders" becomes schema "sales" and table "orders". One
    // part leaves the schema empty. With any other number of parts, the whole tag is taken as the
    // table name, again with no schema.
    const QStringList parts = TableNameParts(designer, tag);
    schema = parts.size() == 2 ? parts[0] : QString();
    table = parts.size() == 2 ? parts[1] : parts.size() == 1 ? parts[0] : tag;
}

// Null and empty fields both read as an empty string, so callers can join and compare the result
// without testing the Variant first.
QString frmDemoFieldText(const ado::Recordset &rs, const char *name)
{
    const Variant value = rs.field(QLatin1String(name));
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

void frmDemoSendKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The key goes to the widget that has the focus itself, which may be a child inside a pane.
    // With no focus widget nothing is sent.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    // The events are posted, not sent: the widget handles them once control is back in the event
    // loop, after the menu command has returned. Qt takes ownership of both events and deletes
    // them. They carry no text, so the receiver has to recognise the key and its modifiers.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

} // namespace

// Returns a reference to one runner shared by all query windows, so assigning to it replaces how
// the popup is shown everywhere.
std::function<void(QMenu *, QAction *)> &frmDemo::popupMenuRunner()
{
    // exec returns only when the popup closes. The default item is then taken off again, because
    // the menu belongs to the frame and outlasts this popup; a null item means the popup has no
    // default.
    static std::function<void(QMenu *, QAction *)> runner = [](QMenu *menu, QAction *defaultItem) {
        menu->setDefaultAction(defaultItem);
        menu->exec(QCursor::pos());
        menu->setDefaultAction(nullptr);
    };
    return runner;
}

void frmDemo::bindEventHandlers()
{
    // The signal's arguments are references, good only while it is being emitted, so the handler
    // has to run directly. It also means that a status text is set before the designer goes on
    // with the work it announces.
    connect(designer(), &dvDelvane::Info, this, [this](int &info, Variant &parameters) {
        dvDelvane1_Info(info, parameters);
    }, Qt::DirectConnection);
    // The designer and the pane widgets must exist before this runs. A pane that is missing or of
    // another type gives null here, and its connections are simply left out.
    if (auto *diagram = qobject_cast<dvDiagramPane *>(m_PaneWidgets[QueryPaneLayout::Diagram])) {
        connect(diagram, &dvDiagramPane::MouseUp, this, &frmDemo::dvDiagramPane1_MouseUp);
        // The object under the pointer is dropped: the popup handler asks for the selected diagram
        // object itself, so clicks on an object and on the empty canvas can share it.
        connect(diagram, &dvDiagramPane::ObjectMouseUp, this,
                [this](int button, int shift, float x, float y, QObject *) { dvDiagramPane1_MouseUp(button, shift, x, y); });
        connect(diagram, &dvDiagramPane::ObjectActivate, this, &frmDemo::dvDiagramPane1_ObjectActivate);
        connect(diagram, &dvDiagramPane::ObjectDeactivate, this, &frmDemo::dvDiagramPane1_ObjectDeactivate);
        // The row icons the window sets when a table is added.
        auto *images = new ItemImageList(diagram);
        // The three keys must match the strings that the InfoTableAdded case of dvDelvane1_Info
        // gives to the rows; change them in both places together.
        images->add(ImageList::icon(QStringLiteral("Tables")), QStringLiteral("allfields"));
        images->add(ImageList::icon(QStringLiteral("LightOn")), QStringLiteral("keyfield"));
        images->add(ImageList::icon(QStringLiteral("Attribute")), QStringLiteral("field"));
        diagram->setItemsImageList(images);
        // A widget that does not accept drops gets no drag events, and the filter installed next
        // would have nothing to see.
        diagram->canvas()->setAcceptDrops(true);
        diagram->canvas()->installEventFilter(new frmDemoDiagramDropFilter(this, diagram));
    }
    // The handler writes its answer into the signal's Cancel reference, so it has to finish before
    // the emission returns; a queued call could not answer the pane.
    if (auto *sql = qobject_cast<dvSQLPane *>(m_PaneWidgets[QueryPaneLayout::Sql]))
        connect(sql, &dvSQLPane::ParseParameter, this, &frmDemo::dvSQLPane1_ParseParameter, Qt::DirectConnection);
    bindBrowserHandlers();
    bindResultsGrid();
}

void frmDemo::LoadFunctionList()
{
    // A function without a description is added with an empty Variant, not with an empty string.
    dvDBFunctions *functions = designer()->DBFunctions();
    for (const frmDemoFunction &f : frmDemoFunctions)
        functions->Add(QLatin1String(f.name), Variant(QLatin1String(f.syntax)),
                       f.description ? Variant(QLatin1String(f.description)) : Variant());
}

// ---- designer notifications

void frmDemo::dvDelvane1_Info(int Info, const Variant &Parameters)
{
    // Gives an empty string when the notification carries no table, so the status text then reads
    // "Retrieving Object Information: ...".
    auto captionOf = [&Parameters] {
        auto *entity = Parameters.isObject() ? qobject_cast<dvEntity *>(Parameters.toObject()) : nullptr;
        return entity ? entity->Caption() : QString();
    };
    switch (Info) {
    case InfoDone:
        modDVDemo::SetStatusText(QString(), true);
        break;
    case InfoRetrieveConnectionInfo:
        modDVDemo::SetStatusText(QStringLiteral("Retrieving connection information..."), true);
        break;
    case InfoRetrieveTableInfo:
        modDVDemo::SetStatusText(QStringLiteral("Retrieving Object Information: ") + captionOf() + QStringLiteral("..."),
                                 true);
        break;
    case InfoSavingQuery:
    case InfoLoadingQuery:
        modDVDemo::SetStatusText((Info == InfoSavingQuery ? QStringLiteral("Saving query: ")
                                                          : QStringLiteral("Loading query: "))
                                     + Parameters.toString() + QStringLiteral("..."),
                                 true);
        break;
    case InfoRelationshipAdded: {
        // A join on the all-columns row means nothing in SQL: it is removed at once.
        auto *join = Parameters.isObject() ? qobject_cast<dvRelationship *>(Parameters.toObject()) : nullptr;
        // Both ends are needed below: the source and target tables hold the rows that the join
        // names by index.
        if (!join || !join->Source() || !join->Target())
            break;
        // Item may give null for either row, which is why the test below checks each pointer
        // before reading its text.
        const dvEntityItem *source = join->Source()->Items()->Item(join->SourceItemIndex());
        const dvEntityItem *target = join->Target()->Items()->Item(join->TargetItemIndex());
        // One end on the all-columns row is enough. The join is taken out of its source table's
        // collection by its own index, the same way RemoveCurrent does it.
        if ((source && source->Text() == QLatin1String("*")) || (target && target->Text() == QLatin1String("*")))
            join->Source()->Relationships()->Remove(Variant(join->Index()));
        break;
    }
    case InfoTableAdded: {
        auto *entity = Parameters.isObject() ? qobject_cast<dvEntity *>(Parameters.toObject()) : nullptr;
        if (!entity)
            break;
        modDVDemo::SetStatusText(QStringLiteral("Retrieving Table Keys (") + entity->Caption() + QStringLiteral(")..."),
                                 true);
        auto *diagram = qobject_cast<dvDiagramPane *>(m_PaneWidgets[QueryPaneLayout::Diagram]);
        // Icons are set by key, so they are given only when the diagram pane is there and already
        // has its image list.
        if (diagram && diagram->ItemsImageList()) {
            int i = 0;
            for (dvEntityItem *item : *entity->Items()) {
                ++i;
                // The first row gets the all-columns icon by its position, not by its text; after
                // it, bold rows count as key columns. Rows "*", "id" in bold and "name" thus get
                // allfields, keyfield and field.
                item->setSmallIcon(Variant(i == 1 ? QStringLiteral("allfields")
                                                  : item->Bold() ? QStringLiteral("keyfield") : QStringLiteral("field")));
            }
        }
        // The foreign-key marks are extras: whatever fails only leaves them unset.
        try {
            // The lookup uses the tag, which holds the table's name, and not the caption, which
            // SetAlias can change to an alias the database does not know.
            QString schema, table;
            frmDemoSplitTableName(designer(), entity->TagVariant().toString(), schema, table);
            // The restrictions go by position: the first three describe the referenced table, the
            // last three the table that holds the key. Filling only the fifth and sixth finds the
            // references going out of this table, not those pointing at it. An empty schema is
            // passed as an empty Variant, which leaves the schema unrestricted.
            ado::Recordset rs = designer()->Connection().openSchema(
                ado::adSchemaForeignKeys, {Variant(), Variant(), Variant(), Variant(),
                                           schema.isEmpty() ? Variant() : Variant(schema), Variant(table)});
            if (rs.isOpen()) {
                for (; !rs.eof(); rs.moveNext()) {
                    // Each row has its own try, so one that fails costs only its own mark and the
                    // loop goes on with the next.
                    try {
                        dvEntityItem *column = entity->Items()->Item(Variant(frmDemoFieldText(rs, "FK_COLUMN_NAME")));
                        if (!column)
                            continue;
                        // The form is table, dot, column: a key to the id of customers becomes
                        // "customers.id". AddParentTable cuts the text at its last dot, so the
                        // column has to stay last.
                        const QString reference =
                            frmDemoFieldText(rs, "PK_TABLE_NAME") + QLatin1Char('.') + frmDemoFieldText(rs, "PK_COLUMN_NAME");
                        column->setToolTipText(reference);
                        try {
                            // The value comes first and the key second. The "FK" property is what
                            // the property list, the popup menu and AddParentTable look up later.
                            column->Properties()->Add(Variant(reference), Variant(QStringLiteral("FK")));
                        } catch (const ComError &) {
                            // a second reference from one column: the first stays in the property
                        }
                        // This stands outside the inner try, so a column whose second reference
                        // could not be added is still coloured.
                        column->setColor(frmDemoForeignKeyColour);
                    } catch (const ComError &) {
                        // A foreign-key row naming a column the diagram does not hold is passed over.
                    }
                }
                rs.close();
            }
        } catch (const ComError &) {
            // A provider without the foreign-keys rowset marks no references.
        }
        // Placed after the catch, so the "Retrieving Table Keys" text goes away whether the lookup
        // worked or failed.
        modDVDemo::SetStatusText(QString(), true);
        break;
    }
    default:
        break;
    }
}

// ---- diagram events

void frmDemo::dvDiagramPane1_DragDrop(QObject *Source, float, float)
{
    // The drop itself names no node. The browser makes the node under the pointer current on the
    // mouse press, so the current item is the one that was dragged.
    if (Source != tvwBrowser)
        return;
    // False means only that the node is neither a table nor a view. A refused statement returns
    // true and brings up no second message here.
    if (!addBrowserNodeToDiagram(tvwBrowser->currentItem()))
        MsgBox(frmDemoOnlyTablesDropped, vb::Information);
}

// The result tells whether the node was of a kind that can be added, not whether a table was
// added. A ComError passes through to the caller; both the drop filter and the double-click
// handler catch it.
bool frmDemo::addBrowserNodeToDiagram(QTreeWidgetItem *node)
{
    // The role must stay equal to frmDemoNodeTagRole in the browser's code. The comparison is
    // case-sensitive on purpose of the tags: folders carry "TABLE" and "VIEW" in capitals and
    // columns carry an empty tag, so only the lower-case object nodes pass.
    const QString tag = node ? node->data(0, Qt::UserRole + 1).toString() : QString();
    if (tag != QLatin1String("table") && tag != QLatin1String("view"))
        return false;
    // The table joins the statement the SQL pane shows, typed or written.
    if (designer()->typedStatementGate()->readFirst() == TypedStatementGate::Outcome::Refused)
        return true;
    // The node's text is already the name to add: FillBrowser put the schema in front and quoted
    // it where the bare name would not do.
    designer()->AddTable(node->text(0));
    // Comes after AddTable, so that the new table is among those considered for automatic joins.
    designer()->RefreshAutoJoins();
    return true;
}

void frmDemo::dvDiagramPane1_MouseUp(int Button, int, float, float)
{
    if (Button != Qt::RightButton || !m_frame)
        return;
    // The frame brings its menu up to date first; the parent-table item is then set for this popup
    // alone, starting from hidden.
    m_frame->PreparePopupMenu();
    QAction *parentTable = m_frame->menuItem(QStringLiteral("mnuAddParentTable"));
    parentTable->setVisible(false);
    auto *entity = qobject_cast<dvEntity *>(selectedDiagramObject());
    // The item is offered only when the selected row carries the "FK" property, which is set when
    // its table is added and a foreign key is found.
    if (entity && entity->SelectedItem())
        parentTable->setVisible(entity->SelectedItem()->Properties()->Exists(QStringLiteral("FK")));
    // The default runner comes back only after the popup has closed. Commands can run in the
    // meantime, which is why m_frame is tested again before the item is hidden.
    popupMenuRunner()(m_frame->menu(QStringLiteral("mnuPopup")), parentTable->isVisible() ? parentTable : nullptr);
    // The item belongs to the popup only, never to the menu bar.
    if (m_frame)
        parentTable->setVisible(false);
}

void frmDemo::dvDiagramPane1_ObjectActivate(QObject *Object)
{
    // The two Show methods only append rows. The list is emptied in
    // dvDiagramPane1_ObjectDeactivate, so that has to run between two activations, or the rows of
    // both objects would stand together.
    auto *join = qobject_cast<dvRelationship *>(Object);
    m_Buttons.value(QStringLiteral("join_prop"))->setEnabled(join);
    if (auto *entity = qobject_cast<dvEntity *>(Object))
        ShowEntityProperties(entity);
    else if (join)
        ShowRelationshipProperties(join);
}

void frmDemo::dvDiagramPane1_ObjectDeactivate(QObject *)
{
    // Undoes what activation did: the button goes off, the rows go and the heading returns to its
    // neutral text.
    m_Buttons.value(QStringLiteral("join_prop"))->setEnabled(false);
    lvwProp->clear();
    lblProp->setText(QStringLiteral("Object Properties"));
}

// ---- SQL pane events

void frmDemo::dvSQLPane1_ParseParameter(dvParameter *Parameter, bool &Cancel)
{
    // A fresh dialog for every parameter.
    frmParameter dialog(this);
    dialog.lblPrompt->setText(Parameter->FormatPrompt() + QLatin1Char(':'));
    dialog.setWindowTitle(Parameter->Name.isEmpty() ? QStringLiteral("Parameter") : Parameter->Name);
    dialog.txtValue->setText(Parameter->Default.isNull() || Parameter->Default.isEmpty() ? QString()
                                                                                         : Parameter->Default.toString());
    // The return value is not used; the dialog's Tag tells whether it was cancelled. Otherwise the
    // text counts as the answer, an empty one included, and is handed over as a string.
    seams::runModal(dialog);
    if (dialog.Tag != frmParameter::CancelTag)
        Parameter->Value = Variant(dialog.txtValue->text());
    else
        Cancel = true;
}

// ---- table commands

void frmDemo::AddParentTable()
{
    auto *entity = qobject_cast<dvEntity *>(selectedDiagramObject());
    dvEntityItem *column = entity ? entity->SelectedItem() : nullptr;
    if (!column)
        return;
    // Copied into a string before the gate reads the typed statement, because that reading can
    // make the diagram's objects anew and the column pointer must not be used after it.
    const QString reference = column->Properties()->valueOf(QStringLiteral("FK")).toString();
    // The referenced table is all but the column after the last ".".
    const qsizetype dot = reference.lastIndexOf(QLatin1Char('.'));
    // For "customers.id" the dot is at 9 and the table is the first 9 characters;
    // "sales.customers.id" gives "sales.customers". No dot gives -1 and an empty table name 0, and
    // both end here before the gate is asked, so a typed statement is not read for nothing.
    if (dot <= 0 || designer()->typedStatementGate()->readFirst() == TypedStatementGate::Outcome::Refused)
        return;
    designer()->AddTable(reference.left(dot));
    designer()->RefreshAutoJoins();
}

void frmDemo::AddTables()
{
    designer()->ShowTables();
}

void frmDemo::ClearTable(const QString &TableName)
{
    auto *diagram = qobject_cast<dvDiagramPane *>(m_PaneWidgets[QueryPaneLayout::Diagram]);
    // An empty name stands for all tables, and this is the only branch that asks first.
    if (TableName.isEmpty()) {
        // Removing every table drops the statement the SQL pane shows: Enter keeps it.
        if (MsgBox(frmDemoClearQuestion, vb::Question | vb::YesNo | vb::DefaultButton2) != vb::Yes)
            return;
        // With a diagram pane the clearing goes through the pane; without one the designer's
        // tables are cleared directly.
        if (diagram)
            diagram->Clear();
        else
            designer()->Entities()->Clear();
        return;
    }
    // The table of that name leaves the statement the SQL pane shows, typed or written.
    const TypedStatementGate::Outcome typed = designer()->typedStatementGate()->readFirst();
    if (typed == TypedStatementGate::Outcome::Refused)
        return;
    // After a reading, the statement may no longer hold the table the user picked, so it is looked
    // up by name before the removal and the user is told when it is gone.
    if (typed == TypedStatementGate::Outcome::Read && !designer()->Entities()->Item(Variant(TableName))) {
        designer()->typedStatementGate()->sayChangeNotApplied();
        return;
    }
    designer()->Entities()->Remove(Variant(TableName));
}

void frmDemo::RemoveCurrent()
{
    QObject *selected = selectedDiagramObject();
    // A table is passed on by caption rather than by pointer, so ClearTable can still find it
    // after a typed statement has been read.
    if (auto *entity = qobject_cast<dvEntity *>(selected)) {
        ClearTable(entity->Caption());
    } else if (auto *join = qobject_cast<dvRelationship *>(selected)) {
        // Reading a typed statement makes the joins anew: the selected one is gone then.
        switch (designer()->typedStatementGate()->readFirst()) {
        case TypedStatementGate::Outcome::Refused:
            return;
        case TypedStatementGate::Outcome::Read:
            designer()->typedStatementGate()->sayChangeNotApplied();
            return;
        // Nothing was read, so the selected join is still the same object and its index still
        // holds.
        case TypedStatementGate::Outcome::None:
            join->Source()->Relationships()->Remove(Variant(join->Index()));
            break;
        }
    }
}

void frmDemo::SetAlias()
{
    auto *entity = qobject_cast<dvEntity *>(selectedDiagramObject());
    if (!entity)
        return;
    QInputDialog box(this);
    box.setWindowTitle(QString());
    // The label shows the table's own name from the tag, while the box starts with the present
    // caption, which may already be an alias.
    box.setLabelText(QStringLiteral("Enter the alias for the selected table (") + entity->TagVariant().toString()
                     + QStringLiteral("):"));
    box.setTextValue(entity->Caption());
    // The gate is asked only further down, so cancelling or entering nothing leaves a typed
    // statement unread.
    if (seams::runModal(box) != QDialog::Accepted)
        return;
    const QString alias = box.textValue();
    if (alias.isEmpty())
        return;
    // The alias is given to the table of that name in the statement the SQL pane shows.
    const QString caption = entity->Caption();
    const TypedStatementGate::Outcome typed = designer()->typedStatementGate()->readFirst();
    if (typed == TypedStatementGate::Outcome::Refused)
        return;
    if (typed == TypedStatementGate::Outcome::Read) {
        // The old pointer may belong to an object the reading has replaced, so the table is found
        // again by the caption saved before it.
        entity = designer()->Entities()->Item(Variant(caption));
        if (!entity) {
            designer()->typedStatementGate()->sayChangeNotApplied();
            return;
        }
    }
    entity->setCaption(alias);
}

void frmDemo::ParseSQL()
{
    auto *sql = qobject_cast<dvSQLPane *>(m_PaneWidgets[QueryPaneLayout::Sql]);
    if (!sql)
        return;
    // Reading writes the statement anew: comments typed in it go only once the user agrees (Enter
    // keeps them).
    if (sql->holdsTypedComments()
        && MsgBox(dvSQLPane::kParseDropsComments, vb::Question | vb::OKCancel | vb::DefaultButton2) != vb::OK)
        return;
    try {
        // The pane's own text is read back into the designer. If that fails, the user gets the
        // message and then the focus in the pane, ready to correct the statement.
        sql->ParseSQLStatement(sql->SQLStatement());
    } catch (const ComError &error) {
        MsgBox(error.description(), vb::Exclamation);
        sql->setFocus();
    }
}

void frmDemo::ZoomExpression()
{
    auto *grid = qobject_cast<dvGridPane *>(m_PaneWidgets[QueryPaneLayout::Grid]);
    // Column and row count as a selected cell only from 1 up. A window without a grid pane gets
    // the same message as a grid without a selected cell.
    if (grid && grid->Column() > 0 && grid->Row() > 0)
        grid->ShowExpressionZoom();
    else
        MsgBox(frmDemoNoCellToZoom, vb::Information);
}

void frmDemo::BuildExpression()
{
    auto *grid = qobject_cast<dvGridPane *>(m_PaneWidgets[QueryPaneLayout::Grid]);
    // The same condition as in ZoomExpression; keep the two alike.
    if (grid && grid->Column() > 0 && grid->Row() > 0)
        grid->ShowExpressionBuilder();
    else
        MsgBox(frmDemoNoCellToBuild, vb::Information);
}

// ---- edit commands: the keystroke goes to the focused SQL pane, grid pane or results grid

namespace {

bool frmDemoFocusWithin(const QWidget *container)
{
    // True when the focus is on the container or on any widget inside it, such as a cell's editor.
    // A pane that does not exist gives false.
    const QWidget *focus = QApplication::focusWidget();
    return container && focus && (focus == container || container->isAncestorOf(focus));
}

bool frmDemoEditTargetFocused(const frmDemo *window)
{
    // frmDemoSendKey types into whatever has the focus, so the edit commands ask this first;
    // otherwise a Delete could land in the browser tree, for example.
    return frmDemoFocusWithin(window->pane(QueryPaneLayout::Sql)) || frmDemoFocusWithin(window->pane(QueryPaneLayout::Grid))
           || frmDemoFocusWithin(window->resultsGrid());
}

} // namespace

void frmDemo::EditCopy()
{
    // The command does no copying itself: it types the shortcut and leaves the work to the focused
    // widget, as do EditCut, EditDelete and EditPaste.
    if (frmDemoEditTargetFocused(this))
        frmDemoSendKey(Qt::Key_C, Qt::ControlModifier);
}

void frmDemo::EditCut()
{
    if (frmDemoEditTargetFocused(this))
        frmDemoSendKey(Qt::Key_X, Qt::ControlModifier);
}

void frmDemo::EditDelete()
{
    if (frmDemoEditTargetFocused(this))
        frmDemoSendKey(Qt::Key_Delete, Qt::NoModifier);
}

void frmDemo::EditPaste()
{
    if (frmDemoEditTargetFocused(this))
        frmDemoSendKey(Qt::Key_V, Qt::ControlModifier);
}

void frmDemo::EditSelectAll()
{
    auto *sql = qobject_cast<dvSQLPane *>(m_PaneWidgets[QueryPaneLayout::Sql]);
    // Unlike the other edit commands this one sets the selection directly, and only in the SQL
    // pane; with the focus in a grid it does nothing.
    if (!sql || !frmDemoFocusWithin(sql))
        return;
    sql->setSelStart(0);
    // The length is that of the whole statement: for "SELECT 1" the selection starts at 0 and is 8
    // long.
    sql->setSelLength(int(sql->SQLStatement().size()));
}
