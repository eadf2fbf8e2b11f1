// The query child window's object browser: a tree of the connection's tables and views with their
// columns, filled one folder at a time when it first opens, from which tables are dragged onto
// the diagram; and the list of the properties of the table or join selected on the diagram.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/modDVDemo.h"
#include "platform/ado/AdoEnums.h"
#include "platform/com/ComError.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int frmDemoNodeKeyRole = Qt::UserRole;
constexpr int frmDemoNodeTagRole = Qt::UserRole + 1;
const QString frmDemoPlaceholderText = QStringLiteral("Please wait...");
// The foreign-key rows of the property list (0x00BBGGRR 16711680: pure blue).
const QColor frmDemoForeignKeyRowColour(0, 0, 255);

QIcon frmDemoBrowserIcon(const QString &key)
{
    if (key == QLatin1String("folder_close"))
        return QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    if (key == QLatin1String("folder_open"))
        return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    if (key == QLatin1String("table"))
        return ImageList::icon(QStringLiteral("Table"));
    return ImageList::icon(QStringLiteral("Attribute"));
}

QTreeWidgetItem *frmDemoAddNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key, const QString &text,
                                const QString &image, const QString &tag)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, frmDemoNodeKeyRole, key);
    node->setData(0, frmDemoNodeTagRole, tag);
    if (!image.isEmpty())
        node->setIcon(0, frmDemoBrowserIcon(image));
    return node;
}

QString frmDemoSchemaText(const ado::Recordset &rs, const char *name)
{
    const Variant value = rs.field(QLatin1String(name));
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

// Reports the browser's mouse to the window: a press selects the node under the pointer, a move
// with the left button starts the drag of the selected node.
class frmDemoBrowserMouseFilter : public QObject
{
public:
    frmDemoBrowserMouseFilter(frmDemo *window, QObject *parent) : QObject(parent), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            m_pressAt = mouse->position().toPoint();
            m_window->tvwBrowser_MouseDown(mouse->buttons(), m_pressAt);
        } else if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if ((mouse->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                m_window->tvwBrowser_MouseMove(mouse->buttons());
                if (mouse->buttons() == Qt::LeftButton)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmDemo *m_window;
    QPoint m_pressAt;
};

} // namespace

void frmDemo::bindBrowserHandlers()
{
    tvwBrowser->setDragEnabled(false);
    tvwBrowser->viewport()->installEventFilter(new frmDemoBrowserMouseFilter(this, tvwBrowser));
    connect(tvwBrowser, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (!node->parent())
            node->setIcon(0, frmDemoBrowserIcon(QStringLiteral("folder_open")));
        tvwBrowser_Expand(node);
    });
    tvwBrowser->setExpandsOnDoubleClick(false);
    connect(tvwBrowser, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { tvwBrowser_DblClick(node); });
    connect(tvwBrowser, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *node) {
        if (!node->parent())
            node->setIcon(0, frmDemoBrowserIcon(QStringLiteral("folder_close")));
    });
    // The property list only shows: it never keeps the focus or a selected row.
    lvwProp->setFocusPolicy(Qt::NoFocus);
    lvwProp->setSelectionMode(QAbstractItemView::NoSelection);
    connect(lvwProp, &QTreeWidget::itemClicked, lvwProp, [this] { lvwProp->clearSelection(); });
}

void frmDemo::FillBrowser(QTreeWidgetItem *Node)
{
    modDVDemo::SetStatusText(QStringLiteral("Retrieving list of tables and views..."), true);
    if (!Node) {
        tvwBrowser->clear();
        for (const auto &[key, text, tag] : {std::tuple{"tables", "Tables", "TABLE"}, std::tuple{"views", "Views", "VIEW"}}) {
            QTreeWidgetItem *folder = frmDemoAddNode(tvwBrowser, nullptr, QLatin1String(key), QLatin1String(text),
                                                     QStringLiteral("folder_close"), QLatin1String(tag));
            frmDemoAddNode(tvwBrowser, folder, QString(), frmDemoPlaceholderText, QString(), QString());
        }
        modDVDemo::SetStatusText(QString(), true);
        return;
    }
    const QString folderTag = Node->data(0, frmDemoNodeTagRole).toString();
    const QString nodeTag = folderTag == QLatin1String("VIEW") ? QStringLiteral("view") : QStringLiteral("table");
    dvDelvane *d = designer();
    struct Entry
    {
        QString schema, name;
    };
    QList<Entry> entries;
    ado::Recordset tables = d->Connection().openSchema(ado::adSchemaTables);
    for (; !tables.eof(); tables.moveNext())
        if (frmDemoSchemaText(tables, "TABLE_TYPE") == folderTag)
            entries.append({frmDemoSchemaText(tables, "TABLE_SCHEMA"), frmDemoSchemaText(tables, "TABLE_NAME")});
    tables.close();
    // A name that two schemas hold is shown, keyed and added to the diagram with its schema, so
    // each object gets a node of its own and the diagram reads the right one.
    QSet<QString> seen, repeated;
    for (const Entry &e : entries) {
        if (seen.contains(e.name))
            repeated.insert(e.name);
        seen.insert(e.name);
    }
    for (const Entry &e : entries) {
        // The columns the bare name finds belong to the object the database takes the bare name
        // for; when none is this object's, it is reached through its schema only, and it is
        // shown and added by that name, as it is when two schemas hold the name.
        // A name holding the separator is shown quoted, so it is added as one name.
        const QString qualified = QualifiedTableName(d, e.schema, e.name);
        bool bare = e.schema.isEmpty() || !repeated.contains(e.name);
        ado::Recordset columns;
        if (bare && !e.schema.isEmpty()) {
            bare = false;
            columns = d->Connection().openSchema(ado::adSchemaColumns, {Variant(), Variant(), Variant(e.name)});
            for (; !columns.eof() && !bare; columns.moveNext())
                bare = frmDemoSchemaText(columns, "TABLE_SCHEMA") == e.schema;
            columns.close();
        }
        const QString text = bare ? QualifiedTableName(d, QString(), e.name) : qualified;
        QTreeWidgetItem *node =
            frmDemoAddNode(tvwBrowser, Node, QStringLiteral("k") + text, text, QStringLiteral("table"), nodeTag);
        columns = d->Connection().openSchema(
            ado::adSchemaColumns, {Variant(), e.schema.isEmpty() ? Variant() : Variant(e.schema), Variant(e.name)});
        for (; !columns.eof(); columns.moveNext()) {
            const Variant type = columns.field(QStringLiteral("DATA_TYPE"));
            const dvDataType *dataType =
                type.isNull() || type.isEmpty() ? nullptr : d->DataTypes()->FindByIndicator(type.toLong());
            const QString name = frmDemoSchemaText(columns, "COLUMN_NAME");
            frmDemoAddNode(tvwBrowser, node, QString(),
                           dataType ? name + QStringLiteral(" (") + dataType->Name + QLatin1Char(')')
                                    : name + QStringLiteral(" (unknown data type)"),
                           QStringLiteral("field"), QString());
        }
        columns.close();
    }
    modDVDemo::SetStatusText(QString(), true);
}

void frmDemo::tvwBrowser_Expand(QTreeWidgetItem *Node)
{
    if (Node->parent() || Node->childCount() != 1 || Node->child(0)->text(0) != frmDemoPlaceholderText)
        return;
    tvwBrowser->repaint();
    try {
        FillBrowser(Node);
        delete Node->takeChild(0);
    } catch (const ComError &error) {
        // The folder stays closed with only its placeholder, so opening it again tries again.
        while (Node->childCount() > 1)
            delete Node->takeChild(1);
        modDVDemo::SetStatusText(QString(), true);
        Node->setExpanded(false);
        MsgBox(error.description(), vb::Exclamation);
    }
}

void frmDemo::tvwBrowser_DblClick(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    if (!Node->parent()) {
        Node->setExpanded(!Node->isExpanded());
        return;
    }
    try {
        addBrowserNodeToDiagram(Node);
    } catch (const ComError &error) {
        MsgBox(error.description(), vb::Exclamation);
    }
}

void frmDemo::tvwBrowser_MouseDown(Qt::MouseButtons, const QPoint &Position)
{
    if (QTreeWidgetItem *node = tvwBrowser->itemAt(Position))
        tvwBrowser->setCurrentItem(node);
}

void frmDemo::tvwBrowser_MouseMove(Qt::MouseButtons Button)
{
    QTreeWidgetItem *node = tvwBrowser->currentItem();
    if (Button != Qt::LeftButton || !node)
        return;
    auto *drag = new QDrag(tvwBrowser);
    auto *data = new QMimeData;
    data->setText(node->text(0));
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

// ---- the property list

QTreeWidgetItem *frmDemo::AddProperty(const QString &Name, const QString &Value)
{
    auto *item = new QTreeWidgetItem(lvwProp);
    item->setText(0, Name);
    item->setText(1, Value);
    return item;
}

void frmDemo::ShowEntityProperties(dvEntity *Entity)
{
    lblProp->setText(QStringLiteral("Object Properties (Entity)"));
    AddProperty(QStringLiteral("Caption"), Entity->Caption());
    AddProperty(QStringLiteral("Table Name"), Entity->TagVariant().toString());
    AddProperty(QString(), QString());
    QTreeWidgetItem *fields = AddProperty(QStringLiteral("Fields:"), QString());
    QFont bold = lvwProp->font();
    bold.setBold(true);
    fields->setFont(0, bold);
    for (dvEntityItem *item : *Entity->Items()) {
        if (item->Text() == QLatin1String("*"))
            continue;
        AddProperty(item->Text(), QString());
        if (item->Properties()->Exists(QStringLiteral("FK"))) {
            QTreeWidgetItem *key = AddProperty(QStringLiteral("  Foreign Key"),
                                               item->Properties()->valueOf(QStringLiteral("FK")).toString());
            key->setForeground(0, frmDemoForeignKeyRowColour);
            key->setForeground(1, frmDemoForeignKeyRowColour);
        }
    }
}

void frmDemo::ShowRelationshipProperties(dvRelationship *Relationship)
{
    // A join may name its rows by column key: the list shows their positions.
    auto position = [](dvEntity *table, const Variant &index) {
        const dvEntityItem *row = table ? table->Items()->Item(index) : nullptr;
        return row ? QString::number(row->Index()) : index.toString();
    };
    lblProp->setText(QStringLiteral("Object Properties (Relationship)"));
    AddProperty(QStringLiteral("Source Table"), Relationship->Source()->Caption());
    AddProperty(QStringLiteral("Source Field"), position(Relationship->Source(), Relationship->SourceItemIndex()));
    AddProperty(QStringLiteral("Target Table"), Relationship->Target()->Caption());
    AddProperty(QStringLiteral("Target Field"), position(Relationship->Target(), Relationship->TargetItemIndex()));
}
