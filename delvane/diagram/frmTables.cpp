/*
 * Binding a designer fills three lists from the connection's table rowset; the selected names then
 * go to the diagram one at a time. A pass that adds tables ends in RefreshRelationships, which
 * queries the foreign keys of the diagram's tables and makes the joins still missing. The catalog
 * and schema kept from the first row of the table rowset restrict those queries, so binding comes
 * before adding. Provider failures arrive as ComError and are shown as messages, apart from single
 * foreign-key rows and an unoffered rowset, which are passed over.
 */
#include "delvane/diagram/frmTables.h"

#include "delvane/sql/TypedStatementGate.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "platform/ado/Recordset.h"
#include "delvane/diagram/DesignerMessage.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/Seams.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

namespace {

QRect twipsRectOfTables(int left, int top, int width, int height)
{
    // Fifteen twips make one pixel; the division drops any remainder, so 4755 by 420 twips becomes
    // 317 by 28 pixels.
    return {left / 15, top / 15, width / 15, height / 15};
}

QString fieldTextOfTables(const ado::Recordset &rs, const char *name)
{
    const Variant v = rs.field(QString::fromLatin1(name));
    // Null and empty both become an empty string, so callers can test a missing schema with
    // isEmpty alone.
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

// The provider does not offer the rowset.
constexpr long kRowsetNotOffered = 3251;

// The destructor takes back exactly the cursor the constructor pushed, also on an early return or
// an exception.
struct HourglassOfTables
{
    HourglassOfTables() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassOfTables() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmTables::frmTables(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("#100#"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(6360 / 15, (540 + 3660 + 135) / 15);
    tabTables = new QTabBar(this);
    tabTables->addTab(QStringLiteral("#101#"));
    tabTables->addTab(QStringLiteral("#102#"));
    tabTables->addTab(QStringLiteral("#101# && #102#"));
    tabTables->setGeometry(twipsRectOfTables(120, 120, 4755, 420));
    // List i belongs to tab i: tables, views, then both together. All three share one rectangle,
    // so showList must leave just one visible.
    for (int i = 0; i < 3; ++i) {
        lstTables[i] = new QListWidget(this);
        lstTables[i]->setGeometry(twipsRectOfTables(240, 540, 4515, 3660));
        lstTables[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(lstTables[i], &QListWidget::itemDoubleClicked, this, [this] { AddSelectedTables(); });
    }
    cmdAddClose = new QPushButton(QStringLiteral("#103#"), this);
    cmdAddClose->setGeometry(twipsRectOfTables(4980, 420, 1275, 315));
    cmdAddClose->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("#104#"), this);
    cmdClose->setGeometry(twipsRectOfTables(4980, 840, 1275, 315));
    connect(cmdAddClose, &QPushButton::clicked, this, &frmTables::cmdAddClose_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmTables::cmdClose_Click);
    connect(tabTables, &QTabBar::currentChanged, this, &frmTables::showList);
    // The tab bar chose its first tab before currentChanged was connected, so the first list has
    // to be shown by hand.
    showList(0);
}

void frmTables::showList(int index)
{
    for (int i = 0; i < 3; ++i)
        lstTables[i]->setVisible(i == index);
    lstTables[index]->raise();
}

void frmTables::setDelvane(dvDelvane *designer)
{
    mDelvane = designer;
    // A hidden call still stores the designer, so AddTable and RefreshRelationships work, but the
    // remembered catalog and schema stay empty.
    if (HiddenCall || !designer)
        return;
    HourglassOfTables hourglass;
    setWindowTitle(TranslateCaption(windowTitle(), designer));
    cmdAddClose->setText(TranslateCaption(cmdAddClose->text(), designer));
    cmdClose->setText(TranslateCaption(cmdClose->text(), designer));
    for (int t = 0; t < tabTables->count(); ++t) {
        tabTables->setTabText(t, TranslateCaption(tabTables->tabText(t), designer));
        lstTables[t]->clear();
    }
    try {
        ado::Recordset rs = designer->Connection().openSchema(ado::adSchemaTables);
        bool first = true;
        for (; !rs.eof(); rs.moveNext()) {
            const QString schema = fieldTextOfTables(rs, "TABLE_SCHEMA");
            // The first row sets both defaults whatever its type, even if it ends up in no list. A
            // null catalog or a blank schema is kept as an empty Variant, not as a null or an
            // empty string.
            if (first) {
                first = false;
                const Variant catalog = rs.field(QStringLiteral("TABLE_CATALOG"));
                mCatalog = catalog.isNull() ? Variant() : catalog;
                mSchema = schema.isEmpty() ? Variant() : Variant(schema);
            }
            // A name holding the separator is listed quoted, so it is added as one name.
            const QString entry = QualifiedTableName(designer, schema, fieldTextOfTables(rs, "TABLE_NAME"));
            const QString type = fieldTextOfTables(rs, "TABLE_TYPE").toUpper();
            // Types other than these two are listed nowhere.
            if (type == QLatin1String("TABLE")) {
                lstTables[0]->addItem(entry);
                lstTables[2]->addItem(entry);
            } else if (type == QLatin1String("VIEW")) {
                lstTables[1]->addItem(entry);
                lstTables[2]->addItem(entry);
            }
        }
        rs.close();
    } catch (const ComError &e) {
        designer::say(e.description(), vb::Critical);
    }
}

dvEntity *frmTables::AddTable(const QString &TableName)
{
    return mDelvane ? mDelvane->AddTable(TableName) : nullptr;
}

void frmTables::AddSelectedTables()
{
    // Add with no table chosen changes nothing: the statement typed in the SQL pane is not read.
    QListWidget *list = lstTables[tabTables->currentIndex()];
    if (list->selectedItems().isEmpty())
        return;
    // The tables join the statement the SQL pane shows, typed or written.
    if (mDelvane && mDelvane->typedStatementGate()->readFirst() == TypedStatementGate::Outcome::Refused)
        return;
    HourglassOfTables hourglass;
    // Going by row adds the tables in list order, not in the order they were selected.
    for (int i = 0; i < list->count(); ++i) {
        if (!list->item(i)->isSelected())
            continue;
        // The try block sits inside the loop so that one failing table is reported and the rest
        // are still added.
        try {
            AddTable(list->item(i)->text());
        } catch (const ComError &e) {
            designer::say(e.description(), vb::Critical);
        }
    }
    // Joins wait until the whole selection is on the diagram, since a foreign key between two new
    // tables needs both ends present.
    RefreshRelationships();
}

void frmTables::RefreshRelationships()
{
    if (!mDelvane)
        return;
    dvEntities *tables = mDelvane->Entities();
    // A table on the diagram by the names a foreign-key row gives: schema-qualified as the list
    // shows it first, then by the bare name.
    auto find = [&](const QString &schema, const QString &name) -> dvEntity * {
        if (!schema.isEmpty())
            if (dvEntity *e = tables->Item(Variant(QualifiedTableName(mDelvane, schema, name))))
                return e;
        return tables->Item(Variant(QualifiedTableName(mDelvane, QString(), name)));
    };
    const int count = tables->Count();
    // Positions start at 1. Tables beyond the initial count are not visited, and the second test
    // ends the loop if the collection shrinks meanwhile.
    for (int i = 1; i <= count && i <= tables->Count(); ++i) {
        dvEntity *table = tables->Item(Variant(i));
        const QString tag = table->TagVariant().toString();
        // A schema-qualified name is split at the provider's separator outside quotes, so that
        // schema and table compare separately with the rowset's columns.
        const QStringList parts = TableNameParts(mDelvane, tag);
        // With a dot as separator, sales.orders gives schema "sales" and name "orders", and
        // "sales" replaces the default restriction. A one-part tag loses its quoting through
        // parts[0]; any other count keeps the whole tag as the name.
        QString schema, name = parts.size() == 1 ? parts[0] : tag;
        Variant schemaRestriction = mSchema;
        if (parts.size() == 2) {
            schema = parts[0];
            name = parts[1];
            schemaRestriction = Variant(schema);
        }
        try {
            // These restrictions name the primary-key side, so a join is found when the loop
            // reaches its parent table; the child is then looked up on the diagram.
            ado::Recordset rs = mDelvane->Connection().openSchema(ado::adSchemaForeignKeys,
                                                                  {mCatalog, schemaRestriction, Variant(name)});
            for (; !rs.eof(); rs.moveNext()) {
                try {
                    const QString pkTable = fieldTextOfTables(rs, "PK_TABLE_NAME");
                    const QString pkSchema = fieldTextOfTables(rs, "PK_TABLE_SCHEMA");
                    const QString fkTable = fieldTextOfTables(rs, "FK_TABLE_NAME");
                    const QString fkSchema = fieldTextOfTables(rs, "FK_TABLE_SCHEMA");
                    // A blank schema on either side counts as a match: a diagram table "orders"
                    // without a schema matches the row's sales.orders.
                    const bool isPkSide = pkTable == name && (schema.isEmpty() || pkSchema.isEmpty() || pkSchema == schema);
                    dvEntity *source = isPkSide ? table : find(pkSchema, pkTable);
                    dvEntity *target = isPkSide ? find(fkSchema, fkTable) : table;
                    const Variant sourceColumn(fieldTextOfTables(rs, "PK_COLUMN_NAME"));
                    const Variant targetColumn(fieldTextOfTables(rs, "FK_COLUMN_NAME"));
                    // Skips a pair whose other table is not on the diagram, a table that refers to
                    // itself, and a join that already exists. The last test lets this method run
                    // again after each addition without doubling joins. A key of two columns gives
                    // two rows and so two joins.
                    if (!source || !target || source == target
                        || source->Relationships()->Exists(source, target, sourceColumn, targetColumn))
                        continue;
                    dvRelationship *join = source->Relationships()->Add(target);
                    join->setSourceItemIndex(sourceColumn);
                    join->setTargetItemIndex(targetColumn);
                    int info = InfoRelationshipAdded;
                    Variant parameters(static_cast<QObject *>(join));
                    // Announced after both columns are set, so listeners receive a complete join.
                    mDelvane->RaiseInfo(info, parameters);
                } catch (const ComError &) {
                    // a row that cannot be read or joined is passed over
                }
            }
            rs.close();
        } catch (const ComError &e) {
            // An unoffered rowset moves on silently to the next table. Any other failure ends the
            // pass, so a lost connection gives one message instead of one per table.
            if (e.number() == kRowsetNotOffered)
                continue;
            designer::say(e.description(), vb::Critical);
            return;
        }
    }
}

void frmTables::cmdAddClose_Click()
{
    AddSelectedTables();
    cmdClose_Click();
}

// Both buttons end here with the accepted result, so that result does not tell whether tables were
// added.
void frmTables::cmdClose_Click() { accept(); }

void frmTables::ShowTables() { seams::runModal(*this); }
