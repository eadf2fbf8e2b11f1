// The designer's panes and dialogs: binding the diagram, grid and SQL panes, the double-click on
// a join, and the members that drive the add-tables and join properties dialogs.
#include "delvane/model/dvDelvane.h"

#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/frmJoinProp.h"
#include "delvane/diagram/frmTables.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/grid/frmAbout.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace {

// Unbinding a pane of a kind that is not bound is the error of a missing object.
void requireBoundPane(const QObject *bound)
{
    if (!bound)
        throw ComError::standard(vbErr::ObjectVariableNotSet, QStringLiteral("qfDelvane"));
}

// The window the designer's dialogs open over: the host's window that holds the designer, or the
// active window when the host keeps the designer off its windows.
QWidget *designerDialogParent(dvDelvane *designer)
{
    return designer->parentWidget() ? designer->window() : QApplication::activeWindow();
}

} // namespace

dvDiagramPane *dvDelvane::DiagramPane() const { return m_diagramPane; }
dvGridPane *dvDelvane::GridPane() const { return m_gridPane; }
dvSQLPane *dvDelvane::SQLPane() const { return m_sqlPane; }

void dvDelvane::setDiagramPane(dvDiagramPane *pane)
{
    if (!pane)
        requireBoundPane(m_diagramPane);
    if (pane == m_diagramPane)
        return;
    const QPointer<dvDiagramPane> former = m_diagramPane;
    m_diagramPane = pane;
    if (former) {
        disconnect(former, nullptr, this, nullptr);
        if (former->Delvane() == this)
            former->setDelvane(nullptr);
    }
    if (!pane)
        return;
    if (pane->Delvane() != this)
        pane->setDelvane(this);
    connect(pane, &dvDiagramPane::DblClick, this, &dvDelvane::DiagramPane_DblClick);
}

void dvDelvane::setGridPane(dvGridPane *pane)
{
    if (!pane)
        requireBoundPane(m_gridPane);
    if (pane == m_gridPane)
        return;
    const QPointer<dvGridPane> former = m_gridPane;
    m_gridPane = pane;
    if (former && former->Delvane() == this)
        former->setDelvane(nullptr);
    if (pane && pane->Delvane() != this)
        pane->setDelvane(this);
}

void dvDelvane::setSQLPane(dvSQLPane *pane)
{
    if (!pane)
        requireBoundPane(m_sqlPane);
    if (pane == m_sqlPane)
        return;
    const QPointer<dvSQLPane> former = m_sqlPane;
    m_sqlPane = pane;
    if (former && former->Delvane() == this)
        former->setDelvane(nullptr);
    if (pane && pane->Delvane() != this)
        pane->setDelvane(this);
}

void dvDelvane::requireSQLPane() const { requireBoundPane(m_sqlPane); }

void dvDelvane::DiagramPane_DblClick()
{
    if (!m_diagramPane || !m_allowJoinProperties)
        return;
    auto *join = qobject_cast<dvRelationship *>(m_diagramPane->SelectedObject());
    if (!join)
        return;
    // Errors end here: a window handler never lets one into the event loop.
    try {
        ShowJoinProperties(join);
    } catch (const ComError &) {
        // The join is checked above; a dialog that fails leaves the join as it was.
    }
    m_diagramPane->canvas()->update();
}

void dvDelvane::AboutBox() { showDelvaneAboutBox(); }

void dvDelvane::RefreshAutoJoins()
{
    frmTables form(designerDialogParent(this));
    form.HiddenCall = true;
    form.setDelvane(this);
    form.RefreshRelationships();
}

void dvDelvane::ShowTables()
{
    {
        frmTables form(designerDialogParent(this));
        form.setDelvane(this);
        form.ShowTables();
    }
    requireSQLPane();
    emit RefreshSQL();
}

bool dvDelvane::ShowJoinProperties(dvRelationship *Relationship)
{
    if (!Relationship)
        throw ComError::standard(vbErr::ObjectVariableNotSet, QStringLiteral("qfDelvane"));
    frmJoinProp form(designerDialogParent(this));
    form.setWindowTitle(TranslateCaption(form.windowTitle(), this));
    form.Frame1->setTitle(TranslateCaption(form.Frame1->title(), this));
    form.cmdAccept->setText(TranslateCaption(form.cmdAccept->text(), this));
    form.cmdCancel->setText(TranslateCaption(form.cmdCancel->text(), this));
    // A table's name is shown as it stands: an "&" in it marks no shortcut key.
    const auto shown = [](const dvEntity *table) { return table->Caption().replace(QLatin1Char('&'), QStringLiteral("&&")); };
    form.chkLeft->setText(TranslateCaption(form.chkLeft->text(), this)
                              .replace(QStringLiteral("%TABLE1%"), shown(Relationship->Target()), Qt::CaseInsensitive));
    form.chkRight->setText(TranslateCaption(form.chkRight->text(), this)
                               .replace(QStringLiteral("%TABLE2%"), shown(Relationship->Source()), Qt::CaseInsensitive));
    form.fitCaptions();
    const int bits = Relationship->kind();
    form.chkLeft->setChecked(bits == 3 || bits == 1);
    form.chkRight->setChecked(bits == 3 || bits == 2);
    seams::runModal(form);
    if (form.Tag == QLatin1String("CANCEL"))
        return false;
    int newKind = 0;
    if (form.chkLeft->isChecked()) {
        newKind |= 1;
        Relationship->setRightIndicator(IndicatorImage);
    } else {
        Relationship->setRightIndicator(IndicatorNone);
    }
    if (form.chkRight->isChecked()) {
        newKind |= 2;
        Relationship->setLeftIndicator(IndicatorImage);
    } else {
        Relationship->setLeftIndicator(IndicatorNone);
    }
    Relationship->setItemData(Variant(newKind));
    requireSQLPane();
    emit RefreshSQL();
    return true;
}
