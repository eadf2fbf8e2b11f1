// The main window's navigation tree: built from the repository as a whole, its clicks
// dispatched by the nodes' fixed keys and key prefixes.
#include "generator/ui/frmNew.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/ui/TreePlace.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/UiHelpers.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// Builds the navigation tree from gUIDataLayer and turns a chosen node into a page or an editor.
// The node's key is the contract between the two halves: LoadNavTree composes it from a prefix,
// for objects a ten-character connection tag, and a name, and openPageOfNode cuts it apart at
// fixed offsets, so both must change together. Mouse and keyboard choices meet in
// tvwMain_NodeClick, which opens the page and then moves the focus into its first field.
// handTypingToPage serves the case where the focus stayed in the tree and the user starts to type.
const QString NavTreeModule = QStringLiteral("frmNew");

// A null field becomes an empty string, so callers can compare and join the result without testing
// for null.
QString textOf(const ado::Recordset &rows, const char *field)
{
    const Variant value = rows.field(QString::fromLatin1(field));
    return value.isNull() ? QString() : value.toString();
}

// "CN0000001-" for the first connection: keeps the keys of equal names in two connections apart.
QString connectionTag(int number)
{
    // The zero padding keeps the tag at ten characters: 12 gives "CN0000012-". The offsets in
    // openPageOfNode count on that length, which holds up to 9,999,999 connections.
    return QStringLiteral("CN%1-").arg(number, 7, 10, QLatin1Char('0'));
}

// Compares exact upper-case type names; any other value, an empty one included, gets the table
// icon.
QString objectIcon(const QString &type)
{
    if (type == QLatin1String("PROCEDURE"))
        return QStringLiteral("StoredProc");
    if (type == QLatin1String("VIEW"))
        return QStringLiteral("View");
    if (type == QLatin1String("QUERY"))
        return QStringLiteral("Query");
    return QStringLiteral("Table");
}

} // namespace

// Takes the text in the closing parentheses if there is any, else what follows the last " - ",
// else the whole trimmed name. "Web (Forms)" gives "Forms", "A - B - C" gives "C", and "Web" stays
// "Web".
QString templateGroupShortName(const QString &group)
{
    const QString trimmed = group.trimmed();
    if (trimmed.endsWith(QLatin1Char(')'))) {
        // The parenthesis that closes at the end, nested ones included.
        int depth = 0;
        // Runs backwards with a signed index, so that it can end below 0. In "A (B (C))" the depth
        // climbs to 2 over the two closing parentheses, falls to 1 at the inner opening one and to
        // 0 at index 2, so the result is "B (C)". With no matching opening parenthesis the loop
        // runs out and the dash rule applies.
        for (qsizetype i = trimmed.size() - 1; i >= 0; --i) {
            if (trimmed.at(i) == QLatin1Char(')'))
                ++depth;
            else if (trimmed.at(i) == QLatin1Char('(') && --depth == 0) {
                const QString inner = trimmed.mid(i + 1, trimmed.size() - i - 2).trimmed();
                if (!inner.isEmpty())
                    return inner;
                // Empty parentheses name nothing, so the dash rule decides: "Web - Forms ()" gives
                // "Forms ()".
                break;
            }
        }
    }
    const qsizetype dash = trimmed.lastIndexOf(QStringLiteral(" - "));
    return dash < 0 ? trimmed : trimmed.mid(dash + 3).trimmed();
}

QString globalTemplateNodeText(const QString &templateName, const QString &group)
{
    const QString shortName = templateGroupShortName(group);
    // A group without a short name adds no prefix, so no text starts with a bare colon; otherwise
    // the result reads like "Forms: Edit Page".
    return shortName.isEmpty() ? templateName : shortName + QStringLiteral(": ") + templateName;
}

void frmNew::LoadNavTree()
{
    guardHandler(QStringLiteral("LoadNavTree"), NavTreeModule, [&] {
        WaitCursor busy;
        KeyedTree &tree = *tvwMain;
        tree.setUpdatesEnabled(false);
        // Turns painting back on however the lambda ends, also when a query throws halfway through
        // the build.
        struct Resume { QWidget *w; ~Resume() { w->setUpdatesEnabled(true); } } resume{&tree};
        // A rebuild (after a tick, an extraction, an edited definition) leaves the user where
        // they were; opening a project empties the tree first, so it starts at the root.
        const TreePlace place(tree);
        // The place above has to be taken before this call, while the old nodes still exist, and
        // is put back only after the last node has been added.
        tree.clearNodes();
        // The empty parent key makes this the root. The nodes below name their parent by key, so a
        // parent has to be added before its children.
        tree.addNode(QString(), "KProject", QStringLiteral("Project - (") + gstrProjectName + QLatin1Char(')'), "Project")
            ->setExpanded(true);
        tree.addNode("KProject", "KDatabase", QStringLiteral("Project Settings"), "Properties");
        tree.addNode("KProject", "KProperties", QStringLiteral("Global Properties"), "GlobalProperties");

        // The code maps and the table and column attribute definitions, so that their pages can
        // be reached.
        tree.addNode("KProject", "KCodeMaps", QStringLiteral("Code Maps"), "DataMap");
        for (auto maps = gUIDataLayer->GetMappedAttributes(); !maps.eof(); maps.moveNext()) {
            const QString name = textOf(maps, "AttributeName");
            // A name that comes up twice would give two nodes the same key, so only its first
            // record is added.
            if (!tree.contains(QStringLiteral("cdm-") + name))
                tree.addNode("KCodeMaps", QStringLiteral("cdm-") + name, name, "DataMap");
        }
        // Added after the maps, so the first child of "KCodeMaps" is a map whenever there is one;
        // openPageOfNode relies on this order.
        tree.addNode("KCodeMaps", "cdmadd-", QStringLiteral("Add New Code Map"), "DataMap");
        tree.addNode("KProject", "KAttributeDefinitions", QStringLiteral("Attribute Definitions"), "Attribute");
        tree.addNode("KAttributeDefinitions", "KTableAttr", QStringLiteral("Table Attributes"), "TableA");
        tree.addNode("KAttributeDefinitions", "KColAttr", QStringLiteral("Column Attributes"), "ColumnsA");

        tree.addNode("KProject", "KTemplates", QStringLiteral("Templates"), "Templates")->setExpanded(true);
        // Only the file of the record just before is remembered, so records of one template must
        // arrive together to end up as one node.
        QString previous;
        for (auto templates = gUIDataLayer->GetSelectedTemplatesWithGlobalAttributes(); !templates.eof();
             templates.moveNext()) {
            const QString file = textOf(templates, "TemplateFileName");
            // Several groups hold templates of one name ("Include - Default Style Sheet"): the
            // group tells them apart.
            if (file != previous) {
                const QString name = textOf(templates, "TemplateName"), group = textOf(templates, "TemplateGroup");
                // The key uses the file name and not the caption, because templates in different
                // groups can share a name.
                QTreeWidgetItem *node = tree.addNode("KTemplates", QStringLiteral("gbltemp-") + file,
                                                     globalTemplateNodeText(name, group), "Template");
                // The tip names the whole group.
                if (!group.isEmpty())
                    node->setToolTip(0, name + QStringLiteral(" (") + group + QLatin1Char(')'));
            }
            previous = file;
        }

        tree.addNode("KProject", "KConnections", QStringLiteral("Connections"), "Connections")->setExpanded(true);
        // The column attribute definitions are the same for every object: read them once.
        QStringList attributes;
        for (auto definitions = gUIDataLayer->GetColumnAttributes(); !definitions.eof(); definitions.moveNext())
            attributes << textOf(definitions, "AttributeName");
        int counter = 0;
        for (auto connections = gUIDataLayer->GetConnections(); !connections.eof(); connections.moveNext()) {
            const QString connection = textOf(connections, "Connection");
            // Counts every connection, also one without objects. The number is only a position in
            // this build and says nothing about the connection itself.
            const QString tag = connectionTag(++counter);
            const QString connectionKey = QStringLiteral("con-") + connection;
            tree.addNode("KConnections", connectionKey, connection, "Connect")->setExpanded(true);
            // Asked once per connection, since the answer is the same for each object and
            // attribute below it.
            const bool oracle = gUIDataLayer->IsOracleConnection(connection);
            for (auto objects = gUIDataLayer->GetSelectedTables(connection); !objects.eof(); objects.moveNext()) {
                const QString name = textOf(objects, "TableName");
                const QString type = textOf(objects, "TableType");
                // Each child key of the object is a prefix plus this text, for example
                // "dd-CN0000001-Orders", so equal table names in two connections do not collide.
                const QString object = tag + name;
                const QString objectKey = QStringLiteral("tbl-") + object;
                tree.addNode(connectionKey, objectKey, name, objectIcon(type));
                tree.addNode(objectKey, QStringLiteral("atblG-") + object, QStringLiteral("Table Attributes"), "Table");
                if (type == QLatin1String("PROCEDURE"))
                    tree.addNode(objectKey, QStringLiteral("sproc-") + object, QStringLiteral("Procedure Parameters"),
                                 "Attribute");
                for (const QString &attribute : attributes) {
                    // Attributes whose name starts with "oracle", in any letter case, are listed
                    // only under Oracle connections.
                    if (attribute.left(6).toUpper() == QLatin1String("ORACLE") && !oracle)
                        continue;
                    // The name is tested first, so the data layer is asked about an object only
                    // for this one attribute.
                    if (attribute.toUpper() == QLatin1String("VIRTUALPRIMARYKEY")
                        && !gUIDataLayer->AllowVirtualPrimayKey(connection, name))
                        continue;
                    // The "-a$-" marker separates object from attribute, as in
                    // "attrG-CN0000001-Orders-a$-Caption"; openPageOfNode searches for it to split
                    // the two.
                    tree.addNode(objectKey, QStringLiteral("attrG-") + object + QStringLiteral("-a$-") + attribute,
                                 attribute, "Attribute");
                }
                tree.addNode(objectKey, QStringLiteral("dd-") + object, QStringLiteral("Lookups"), "Dropdown");
                tree.addNode(objectKey, QStringLiteral("KAttrWiz-") + object, QStringLiteral("Template Wizard"),
                             "Wizard");
                tree.addNode(objectKey, QStringLiteral("KRelationship-") + object, QStringLiteral("Relationships"),
                             "ParentChild");
                tree.addNode(objectKey, QStringLiteral("KValidator-") + object, QStringLiteral("Validators"),
                             "Validator");
            }
        }
        tree.addNode("KProject", "KDeployment", QStringLiteral("Deployment"), "Deployment");
        // The node exists only while there are errors to show, so it comes and goes with a
        // rebuild.
        if (!gUIDataLayer->GetSchemaErrors().eof())
            tree.addNode("KProject", "KErrors", QStringLiteral("Schema Errors"), "Errors");
        place.restore(tree);
    });
}

void frmNew::tvwMain_NodeClick(QTreeWidgetItem *Node)
{
    openPageOfNode(Node);
    // The page opened takes the keyboard, so the user types into it at once; a window the node
    // opened has taken and given back the focus by itself.
    if (focusWidget() == tvwMain)
        focusFirstFieldOfPage();
}

void frmNew::focusFirstFieldOfPage()
{
    if (QWidget *field = firstFieldOfPage())
        field->setFocus(Qt::OtherFocusReason);
}

QWidget *frmNew::firstFieldOfPage()
{
    // Null when no page is showing; callers get a null field then and must test for it.
    QGroupBox *page = frame(visibleFrame());
    if (!page)
        return nullptr;
    // The focus chain is a ring through the whole window, so the walk stops when it comes back to
    // the page. Widgets outside the page are passed over, as are hidden or disabled ones and those
    // that Tab cannot reach.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

// Returns true only when the key was passed on to the page's grid; on false nothing has been
// changed and the key is still the tree's to handle.
bool frmNew::handTypingToPage(const QKeyEvent &key)
{
    // Only text: arrows, Enter and Space keep moving in and opening the tree.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Shift and the keypad flag are masked out, so "A" and a keypad 5 count as typing while Ctrl+C
    // does not. The empty test must come before at(0), and Space needs its own test because it is
    // printable.
    if (modifiers != Qt::NoModifier || key.text().isEmpty() || !key.text().at(0).isPrint()
        || key.key() == Qt::Key_Space)
        return false;
    // The cast gives null both for a missing field and for one that is not a grid, so one test
    // covers both. A grid without an active row, or with a cell that takes no input, refuses the
    // key as well.
    auto *grid = qobject_cast<SpreadGrid *>(firstFieldOfPage());
    if (!grid || grid->activeRow() < 1 || !grid->takesInput(grid->activeCol(), grid->activeRow()))
        return false;
    grid->setFocus(Qt::OtherFocusReason);
    // The received event is const, so a copy is sent. sendEvent delivers it before returning and
    // does not take ownership, which is why a local will do.
    QKeyEvent typed(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(grid, &typed);
    return true;
}

void frmNew::openPageOfNode(QTreeWidgetItem *Node)
{
    guardHandler(QStringLiteral("tvwMain_NodeClick"), NavTreeModule, [&] {
        if (!Node)
            return;
        // Cleared for each node and set again only by showTables, so Enter triggers the filter
        // button on the tables page alone.
        cmdApplyFilter->setDefault(false);
        // Looked up from the node because an object's key holds only the connection's number, not
        // its name.
        const QString C = GetConnectionFromNode(Node);
        const QString key = KeyedTree::keyOf(Node);
        auto showTables = [&] {
            lblTableConnection->setText(C);
            cmdApplyFilter->setDefault(true);
            PageDisplay_Tables();
        };
        // The fixed nodes go by their keys, so an object named like one of them opens its own page.
        if (key == QLatin1String("KDatabase") || key == QLatin1String("KProject"))
            return PageDisplay_Project();
        if (key == QLatin1String("KProperties"))
            return PageDisplay_Properties();
        if (key == QLatin1String("KTemplates"))
            return PageDisplay_Templates();
        if (key == QLatin1String("KErrors"))
            return PageDisplay_Errors();
        if (key == QLatin1String("KDeployment"))
            return PageDisplay_Deploy();
        if (key == QLatin1String("KConnections"))
            return PageDisplay_Connections();
        // The two group nodes open the page of their first entry, so the page shown is never one
        // left over from an earlier click.
        if (key == QLatin1String("KCodeMaps")) {
            // Without any map the first child is the "cdmadd-" node, which does not start with
            // "cdm-", so the intro frame is shown and no editor opens.
            QTreeWidgetItem *first = Node->childCount() > 0 ? Node->child(0) : nullptr;
            const QString firstKey = first ? KeyedTree::keyOf(first) : QString();
            if (firstKey.startsWith(QLatin1String("cdm-")))
                return PageDisplay_CodeMap(firstKey.mid(4));
            return ShowFrame(QStringLiteral("frmIntro"));
        }
        if (key == QLatin1String("KAttributeDefinitions") || key == QLatin1String("KTableAttr"))
            return PageDisplay_EditAttributes(QStringLiteral("TABLE"));
        if (key == QLatin1String("KColAttr"))
            return PageDisplay_EditAttributes(QStringLiteral("COLUMN"));
        if (key.startsWith(QLatin1String("con-")))
            return showTables();
        if (key.startsWith(QLatin1String("tbl-"))) {
            // Four characters of prefix and ten of connection tag: "tbl-CN0000001-Orders" gives
            // "Orders". The offsets below follow the same sum, 6 + 10 for "sproc-", 9 + 10 for
            // "KAttrWiz-" and 14 + 10 for "KRelationship-".
            const QString T = key.mid(14);
            lblColumnConnection->setText(C);
            lblColumnTable->setText(T);
            return PageDisplay_Columns(C, T);
        }
        if (key.startsWith(QLatin1String("sproc-"))) {
            const QString T = key.mid(16);
            lblParameterConnection->setText(C);
            lblParameterTable->setText(T);
            return PageDisplay_Parameters(C, T);
        }
        if (key.startsWith(QLatin1String("atblG-")))
            return PageDisplay_AttributesTableGlobal(C, key.mid(16));
        if (key.startsWith(QLatin1String("attrG-"))) {
            // The search starts behind the tag. In "attrG-CN0000001-Orders-a$-Caption" the marker
            // is at 22, so the object is the 6 characters from 16 and the attribute starts at 26.
            // Without a marker the attribute is empty.
            const int marker = key.indexOf(QLatin1String("-a$-"), 16);
            const QString T = marker < 0 ? key.mid(16) : key.mid(16, marker - 16);
            const QString A = marker < 0 ? QString() : key.mid(marker + 4);
            return PageDisplay_AttributesGlobal(C, T, A);
        }
        if (key.startsWith(QLatin1String("KAttrWiz-")))
            return openAttributeWizard(C, key.mid(19));
        if (key.startsWith(QLatin1String("dd-")))
            return PageDisplay_Dropdowns(C, key.mid(13));
        if (key.startsWith(QLatin1String("KRelationship-"))) {
            const QString T = key.mid(24);
            lblRelationshipConnection->setText(C);
            lblRelationshipTable->setText(T);
            return PageDisplay_Relationships(C, T);
        }
        if (key.startsWith(QLatin1String("KValidator-"))) {
            const QString T = key.mid(21);
            lblValidatorConnection->setText(C);
            lblValidatorTable->setText(T);
            return PageDisplay_Validators(C, T);
        }
        if (key == QLatin1String("cdmadd-")) {
            // A new code-mapping attribute; the tree then lists it.
            openPropertyEditor(QString(), QStringLiteral("CODEMAP"));
            // The rebuild clears the tree, so Node must not be used after this, neither here nor
            // in the handlers that called with it.
            return LoadNavTree();
        }
        if (key.startsWith(QLatin1String("cdm-")))
            return PageDisplay_CodeMap(key.mid(4));
        // Eight characters of prefix and no connection tag: what remains is the template's file
        // name.
        if (key.startsWith(QLatin1String("gbltemp-")))
            return PageDisplay_GlobalTemplateAttribute(key.mid(8));
    });
}

void frmNew::tvwMain_NodeKey(QTreeWidgetItem *Node, bool Activated)
{
    if (Activated)
        return tvwMain_NodeClick(Node);
    // Nodes that open a window wait for Enter: moving past them opens nothing.
    const QString key = KeyedTree::keyOf(Node);
    // The key is read before any page opens, since opening one can rebuild the tree.
    if (key.startsWith(QLatin1String("KAttrWiz-")) || key == QLatin1String("cdmadd-"))
        return;
    tvwMain_NodeClick(Node);
    // tvwMain_NodeClick may have moved the focus into the page; the tree takes it back so that the
    // next arrow key moves on to another node.
    tvwMain->setFocus(Qt::OtherFocusReason);
}

void frmNew::tvwMain_MouseUp(Qt::MouseButton Button, QPoint position)
{
    if (Button != Qt::RightButton || tvwMain->topLevelItemCount() == 0)
        return;
    // Goes by the selected node, not by the one under the pointer. The position is relative to the
    // viewport and has to be mapped to the screen for popup, which returns without waiting for a
    // choice.
    if (KeyedTree::keyOf(tvwMain->selectedNode()) == QLatin1String("KProject"))
        mnuProjectRC->popup(tvwMain->viewport()->mapToGlobal(position));
}
