// The templates page: every template of the repository in a check-box tree grouped by the
// templates' group paths; a check selects a template for the project at once.
#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/TemplateCommands.h"
#include "generator/ui/TreeCheckMarks.h"
#include "generator/ui/frmNew.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/UiHelpers.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidgetItemIterator>

namespace {

// Fills the template tree from the repository and writes the user's checks back to it. A key of
// "FILEG-" plus a group path stands for a folder and "FILET-" plus a file name for a template, and
// the handlers tell the two apart by that prefix. A check is stored first; the marks of the
// folders above and the navigation tree follow, while a refused save puts the old marks back. The
// description, help and edit commands work on the selected node and need a template key.
const QString TemplatesModule = QStringLiteral("frmNew");
const QString ClickHint =
    QStringLiteral("< Click once on a template to view a description, right click on a template for extended options >");
// Also shown for a folder, for which no description is looked up.
const QString NoDescription = QStringLiteral("There is no further information available on this template");
const QString NoTemplatesText = QStringLiteral("Click the 'Reload Templates' to display all available templates");

} // namespace

void frmNew::PageDisplay_Templates()
{
    guardHandler(QStringLiteral("PageDisplay_Templates"), TemplatesModule, [&] {
        ShowFrame(QStringLiteral("frmTemplates"));
        txtTemplateDesc->setPlainText(ClickHint);
        KeyedTree &tree = *tvwTemplates;
        // Needed on each fill, because a fill without templates switches the boxes off for its
        // message line.
        tree.setCheckBoxes(true);
        tree.clearNodes();
        QString previous;
        bool any = false;
        QTreeWidgetItem *group = nullptr;
        for (auto templates = gUIDataLayer->GetTemplates(); !templates.eof(); templates.moveNext()) {
            const Variant groupValue = templates.field(QStringLiteral("TemplateGroup"));
            const QString groupName = groupValue.isNull() ? QString() : groupValue.toString();
            // The group is looked up again when the name differs from the record before. The any
            // flag makes the first record count as a change even when its group name is empty and
            // so equals the initial previous.
            if (!any || groupName != previous) {
                const QString groupKey = QStringLiteral("FILEG-") + groupName;
                group = tree.node(groupKey);
                // The folder can exist already, as the parent of an earlier group or because the
                // records came back to this group.
                if (!group) {
                    const int split = groupName.lastIndexOf(QLatin1Char('\\'));
                    if (split >= 0) {
                        const QString parentPath = groupName.left(split);
                        // For "A\B\C" split is 3: this call adds the folders "A" and "A\B" where
                        // they are missing, then the group goes under "A\B" with the text "C".
                        AddTemplateFolderNodes(tree, QStringLiteral("FILEG-") + parentPath, groupName,
                                               QStringLiteral("FILEG-"));
                        group = tree.addNode(QStringLiteral("FILEG-") + parentPath, groupKey, groupName.mid(split + 1),
                                             "Templates");
                    } else {
                        group = tree.addNode(QString(), groupKey, groupName, "Templates");
                    }
                }
            }
            any = true;
            previous = groupName;
            const QString file = templates.field(QStringLiteral("TemplateFileName")).toString();
            const QString key = QStringLiteral("FILET-") + file;
            // Keys are unique in the tree, so a file name listed twice keeps the place of its
            // first record.
            if (tree.contains(key))
                continue;
            QTreeWidgetItem *node = tree.addNode(QStringLiteral("FILEG-") + groupName, key,
                                                 templates.field(QStringLiteral("TemplateName")).toString(), "Template");
            const Variant selected = templates.field(QStringLiteral("Selected"));
            // The field counts as a check when it is neither null nor empty text; what the text
            // says is not looked at.
            const bool checked = !selected.isNull() && !selected.toString().isEmpty();
            tree.setChecked(node, checked);
            if (checked) {
                group->setExpanded(true);
                // SyncParentNode_Template opens the folders above an expanded node, so marking the
                // template as expanded makes a selected one visible on opening the page.
                node->setExpanded(true);
            }
            SyncParentNode_Template(node);
        }
        if (!any) {
            tree.setCheckBoxes(false);
            tree.addNode(QString(), "KNoTemplates", NoTemplatesText);
        }
    });
}

// Adds the folders above a group from the top down, one for the text before each backslash. The
// last part of GroupPath is the group itself and is left to the caller.
void frmNew::AddTemplateFolderNodes(KeyedTree &Tree, const QString &ParentKey, const QString &GroupPath,
                                    const QString &KeyPrefix)
{
    if (Tree.contains(ParentKey))
        return;
    QString previousKey;
    for (int at = GroupPath.indexOf(QLatin1Char('\\')); at >= 0; at = GroupPath.indexOf(QLatin1Char('\\'), at + 1)) {
        const QString leading = GroupPath.left(at);
        const QString key = KeyPrefix + leading;
        const int last = leading.lastIndexOf(QLatin1Char('\\'));
        const QString text = last < 0 ? leading : leading.mid(last + 1);
        if (!Tree.contains(key)) {
            try {
                Tree.addNode(last < 0 ? QString() : previousKey, key, text, "Templates");
            } catch (const ComError &) {
                // A folder that cannot be added is left out; the walk goes on.
            }
        }
        // Also set when the folder was there already, since the next level hangs under it.
        previousKey = key;
    }
}

void frmNew::tvwTemplates_NodeCheck(QTreeWidgetItem *Node)
{
    guardHandler(QStringLiteral("tvwTemplates_NodeCheck"), TemplatesModule, [&] {
        const bool checked = tvwTemplates->isChecked(Node);
        const QString key = KeyedTree::keyOf(Node);
        // Taken before the loop below changes the children's marks, so that putBack can restore
        // them after a refused save.
        const TreeCheckMarks before(*tvwTemplates, Node);
        const bool saved = guardSave([&] {
            WaitCursor busy;
            if (key.startsWith(QLatin1String("FILET-"))) {
                // The 6 is the length of "FILET-": "FILET-a.txt" gives "a.txt".
                gUIDataLayer->SetSelectedTemplate(key.mid(6), checked);
                return;
            }
            // A group's templates are stored together or not at all.
            RepositoryTransaction transaction(gUIDataLayer->ConnectionString());
            // An exception from a write leaves this loop before commit is reached.
            for (int i = 0; i < Node->childCount(); ++i) {
                tvwTemplates->setChecked(Node->child(i), checked);
                tvwTemplates_SubNodeCheck(Node->child(i), checked);
            }
            transaction.commit();
        });
        if (!saved)
            return before.putBack();
        // For a group, tvwTemplates_SubNodeCheck has already done this for the templates below it.
        if (key.startsWith(QLatin1String("FILET-")))
            SyncParentNode_Template(Node);
        LoadNavTree();
    });
}

// Stores the check for a template, or passes it down through a folder at any depth. It has no
// guard of its own, so a failing write reaches guardSave in tvwTemplates_NodeCheck and the commit
// is skipped.
void frmNew::tvwTemplates_SubNodeCheck(QTreeWidgetItem *Node, bool Checked)
{
    const QString key = KeyedTree::keyOf(Node);
    if (key.startsWith(QLatin1String("FILET-"))) {
        gUIDataLayer->SetSelectedTemplate(key.mid(6), Checked);
        SyncParentNode_Template(Node);
        return;
    }
    for (int i = 0; i < Node->childCount(); ++i) {
        tvwTemplates->setChecked(Node->child(i), Checked);
        tvwTemplates_SubNodeCheck(Node->child(i), Checked);
    }
}

void frmNew::SyncParentNode_Template(QTreeWidgetItem *Node)
{
    // A group shows checked when all its templates are, partly checked when only some are.
    tvwTemplates->syncParentChecks(Node);
    // An opened parent is the node of the next step, so one expanded node opens the whole path up
    // to the root.
    for (QTreeWidgetItem *node = Node, *parent = Node->parent(); parent; node = parent, parent = parent->parent())
        if (node->isExpanded())
            parent->setExpanded(true);
}

void frmNew::btnTemplateAll_Click()
{
    guardHandler(QStringLiteral("btnTemplateAll_Click"), TemplatesModule, [&] {
        if (!guardSave([&] { gUIDataLayer->SetSelectAllTemplates(); }))
            return;
        // The marks change after the repository has accepted the change, so a refusal leaves the
        // tree as it was.
        setAllChecked(*tvwTemplates, true);
        LoadNavTree();
    });
}

void frmNew::btnTemplateNone_Click()
{
    guardHandler(QStringLiteral("btnTemplateNone_Click"), TemplatesModule, [&] {
        if (!guardSave([&] { gUIDataLayer->SetDeselectAllTemplates(); }))
            return;
        setAllChecked(*tvwTemplates, false);
        LoadNavTree();
    });
}

void frmNew::tvwTemplates_NodeClick(QTreeWidgetItem *)
{
    guardHandler(QStringLiteral("tvwTemplates_NodeClick"), TemplatesModule, [&] {
        if (tvwTemplates->topLevelItemCount() == 0)
            return;
        // Works from the selected node, not from the node passed in.
        const QString key = KeyedTree::keyOf(tvwTemplates->selectedNode());
        QString description;
        if (key.startsWith(QLatin1String("FILET-")))
            description = gUIDataLayer->GetTemplateDescription(key.mid(6));
        txtTemplateDesc->setPlainText(description.isEmpty() ? NoDescription : description);
    });
}

void frmNew::tvwTemplates_MouseUp(Qt::MouseButton Button, QPoint position)
{
    if (Button != Qt::RightButton || tvwTemplates->topLevelItemCount() == 0)
        return;
    // The menu opens for folders too, with help and edit greyed out.
    const bool isTemplate = KeyedTree::keyOf(tvwTemplates->selectedNode()).startsWith(QLatin1String("FILET-"));
    mnuTemplateHelp->setEnabled(isTemplate);
    mnuTemplateEdit->setEnabled(isTemplate);
    mnuTemplateRC->popup(tvwTemplates->viewport()->mapToGlobal(position));
}

void frmNew::mnuTemplateEdit_Click()
{
    // The key is tested again here, so the command does nothing on a folder however it is called.
    const QString key = KeyedTree::keyOf(tvwTemplates->selectedNode());
    if (key.startsWith(QLatin1String("FILET-")))
        openTemplateInEditor(key.mid(6));
}

void frmNew::mnuTemplateHelp_Click()
{
    const QString key = KeyedTree::keyOf(tvwTemplates->selectedNode());
    if (key.startsWith(QLatin1String("FILET-")))
        openTemplateHelp(key.mid(6));
}
