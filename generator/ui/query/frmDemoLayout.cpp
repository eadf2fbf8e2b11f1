// The query child window's layout handlers and command state: QueryPaneLayout and
// QueryCommandState decide, these handlers apply the result to the controls.
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "platform/com/ComError.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// The window commands other parts of the window provide, called by name when present.
const QMap<QString, const char *> &frmDemoButtonCommands()
{
    // The values are bare method names, without parentheses, because tbrQuery_ButtonClick hands
    // them to invokeMethod. A key that is not in the map yields a null pointer, which that handler
    // reads as "no command".
    static const QMap<QString, const char *> commands = {
        {QStringLiteral("add_tables"), "AddTables"},       {QStringLiteral("remove_tables"), "ClearTable"},
        {QStringLiteral("execute_query"), "ExecuteQuery"}, {QStringLiteral("build_expression"), "BuildExpression"},
        {QStringLiteral("zoom_expression"), "ZoomExpression"}, {QStringLiteral("parse_sql"), "ParseSQL"},
    };
    return commands;
}


// QueryPaneLayout works in twips and Qt in pixels, so its places go through here before they reach
// setGeometry.
QRect frmDemoLayoutPixels(const QueryPaneLayout::Place &place)
{
    return QRect(twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
                 twipsToPixels(place.height));
}

// The container counts as being within itself, which isAncestorOf alone would deny. A null on
// either side gives false, so a pane that was not created never matches.
bool frmDemoLayoutWithin(const QWidget *widget, const QWidget *container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

} // namespace

// At 96 dots per inch, where a pixel is 15 twips, this is 632 by 453 pixels.
QSize frmDemo::sizeHint() const
{
    return QSize(twipsToPixels(9480), twipsToPixels(6795));
}

void frmDemo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// Form_Resize places only the outer controls; a tab or the browser panel that changes size has its
// contents laid out from here. The event is only observed: the base class's answer is returned, so
// the watched widget still gets it.
bool frmDemo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == picTab[0])
            picTab_Resize(0);
        else if (watched == picTab[1])
            picTab_Resize(1);
        else if (watched == picBrowser)
            layoutBrowser();
    }
    return QWidget::eventFilter(watched, event);
}

// Both tabs are laid out explicitly because Qt sends no resize event to a widget whose size stays
// the same, and then eventFilter would not run for it.
void frmDemo::Resize()
{
    Form_Resize();
    picTab_Resize(0);
    picTab_Resize(1);
}

void frmDemo::Form_Resize()
{
    const int toolbarHeight = tbrQuery->sizeHint().height();
    tbrQuery->setGeometry(0, 0, width(), toolbarHeight);
    const bool browserShown = m_Buttons.value(QStringLiteral("objects"))->isChecked();
    // A missing bar takes no width in the layout, so the calculation needs no case of its own for
    // it.
    const int barWidth = szrBrowser ? QueryPaneLayout::BarSize : 0;
    const auto area = QueryPaneLayout::layoutWindow(pixelsToTwips(width()), pixelsToTwips(height()),
                                                    pixelsToTwips(toolbarHeight), browserShown, m_BrowserWidth,
                                                    barWidth);
    if (szrBrowser)
        szrBrowser->setProperty("MaxX", float(area.browserBarMaxX));
    // A strip the layout did not place keeps its last geometry.
    if (area.tabStrip.placed)
        tabQuery->setGeometry(frmDemoLayoutPixels(area.tabStrip));
    const int browserTop = toolbarHeight;
    picBrowser->setGeometry(0, browserTop, twipsToPixels(m_BrowserWidth), qMax(0, height() - browserTop));
    // Only the horizontal position follows the browser's width; the bar's vertical position is
    // left alone.
    if (szrBrowser)
        szrBrowser->move(twipsToPixels(m_BrowserWidth), szrBrowser->y());
}

// Index 1 lays out the results tab and returns early; index 0 lays out the three design panes.
// Sizes are turned into twips first, since both layout functions calculate in them.
void frmDemo::picTab_Resize(int Index)
{
    QWidget *tab = picTab[Index];
    const int h = pixelsToTwips(tab->height()), w = pixelsToTwips(tab->width());
    if (Index == 1) {
        // The strip under the grid is one line high, or as high as its wrapped text needs while
        // the grid keeps half the tab (the tooltip has the whole text in a window that small).
        const int navigateHeight =
            qMax(m_navigateLineHeight, qMin(lblGridInfo->heightForWidth(tab->width()), tab->height() / 2));
        // With a 20 pixel line, a text that needs 60 and a tab 100 high, the strip gets min(60,
        // 50) = 50 pixels. A label that does not wrap reports -1 as its height for a width, and
        // the line height then wins.
        const auto area = QueryPaneLayout::layoutResultsArea(h, w, pixelsToTwips(navigateHeight));
        if (area.navigate.placed)
            picNavigate->setGeometry(frmDemoLayoutPixels(area.navigate));
        if (area.grid.placed)
            grdQuery->setGeometry(frmDemoLayoutPixels(area.grid));
        // The label fills the strip in the strip's own coordinates, so this has to follow the
        // strip's own setGeometry.
        lblGridInfo->setGeometry(0, 0, picNavigate->width(), picNavigate->height());
        return;
    }
    // The order diagram, grid, SQL must match buttonKeys and the indexes of m_PaneWidgets in
    // applyDesignArea, which reads the result by the same numbers.
    const std::array<bool, 3> shown = {m_Buttons.value(QStringLiteral("diagrampane"))->isChecked(),
                                       m_Buttons.value(QStringLiteral("gridpane"))->isChecked(),
                                       m_Buttons.value(QStringLiteral("sqlpane"))->isChecked()};
    const auto area = QueryPaneLayout::layoutDesignArea(h, w, shown, m_PaneRatio);
    // The ratios the layout returns replace the stored ones, so the next resize or bar move starts
    // from them.
    m_PaneRatio = area.ratios;
    applyDesignArea(area);
}

void frmDemo::applyDesignArea(const QueryPaneLayout::DesignArea &area)
{
    // szrPane_Moved takes the pane heights from this copy, so it has to be the layout that is on
    // screen.
    m_lastArea = area;
    static const char *const buttonKeys[] = {"diagrampane", "gridpane", "sqlpane"};
    for (int pane = 0; pane < 3; ++pane) {
        // The button is set before the test for a missing widget, so it gets its state even when
        // its pane does not exist.
        m_Buttons.value(QLatin1String(buttonKeys[pane]))->setEnabled(area.buttonEnabled[pane]);
        QWidget *widget = m_PaneWidgets[pane];
        if (!widget)
            continue;
        widget->setVisible(area.shown[pane]);
        if (area.panes[pane].placed)
            widget->setGeometry(frmDemoLayoutPixels(area.panes[pane]));
    }
    for (int bar = 0; bar < 2; ++bar) {
        QWidget *sizer = szrPane[bar];
        if (!sizer)
            continue;
        sizer->setGeometry(0, twipsToPixels(area.barTop[bar]), twipsToPixels(area.barWidth),
                           twipsToPixels(QueryPaneLayout::BarSize));
        sizer->setVisible(area.barVisible[bar]);
        // The bar's limits depend on the current layout and are therefore renewed with each one,
        // in twips like the positions the bar reports.
        sizer->setProperty("MinY", float(area.barMinY[bar]));
        sizer->setProperty("MaxY", float(area.barMaxY[bar]));
    }
}

// The bars share this slot and are told apart by the sender's barIndex property; without a sender,
// or without that property, bar 0 is assumed.
void frmDemo::onPaneBarMoved(float NewTop, float NewLeft)
{
    szrPane_Moved(sender() ? sender()->property("barIndex").toInt() : 0, NewTop, NewLeft);
}

void frmDemo::szrPane_Moved(int Index, float NewTop, float)
{
    const int h = pixelsToTwips(picTab[0]->height());
    const std::array<int, 3> heights = {m_lastArea.panes[0].height, m_lastArea.panes[1].height,
                                        m_lastArea.panes[2].height};
    // Only the ratio at the moved bar's index is set here; the layout that follows reads all three
    // and stores back what it settled on.
    m_PaneRatio[Index] = QueryPaneLayout::paneRatioAfterMove(heights, Index, QueryPaneLayout::roundHalfEven(NewTop), h);
    picTab_Resize(0);
}

void frmDemo::onBrowserBarMoved(float NewTop, float NewLeft)
{
    szrBrowser_Moved(NewTop, NewLeft);
}

// The new left edge of the bar is the browser's width in twips. The whole window is laid out again
// because the tab strip's place depends on it.
void frmDemo::szrBrowser_Moved(float, float NewLeft)
{
    m_BrowserWidth = QueryPaneLayout::roundHalfEven(NewLeft);
    Form_Resize();
}

void frmDemo::onPropBarMoved(float NewTop, float NewLeft)
{
    szrProp_Moved(NewTop, NewLeft);
}

// Turns the bar's position into the tree's share of the space below the label, the inverse of the
// calculation in layoutBrowser. With a label of 255 twips and a panel of 6255, a bar dropped at
// 3255 gives (3255 - 255) / 6000 = 0.5.
void frmDemo::szrProp_Moved(float NewTop, float)
{
    const double label = pixelsToTwips(lblBrowser->height());
    const double inner = pixelsToTwips(picBrowser->height()) - label;
    // A panel no higher than its label keeps the old ratio, which also avoids dividing by zero.
    // The layout still runs and puts the bar back in its place.
    if (inner > 0)
        m_BrowserRatio = (NewTop - label) / inner;
    layoutBrowser();
}

// The browser panel: its label, the tree taking its share of the space below its top, the bar,
// the property label and the list filling the rest; negative sizes leave a control as it is.
void frmDemo::layoutBrowser()
{
    const int w = picBrowser->width(), h = picBrowser->height();
    const int label = twipsToPixels(255), bar = twipsToPixels(QueryPaneLayout::BarSize);
    lblBrowser->setGeometry(0, 0, w, label);
    const int treeTop = label;
    const int treeHeight = int((h - treeTop) * m_BrowserRatio);
    if (treeHeight >= 0)
        tvwBrowser->setGeometry(0, treeTop, w, treeHeight);
    // Taken from the tree's actual geometry rather than from treeHeight, so that the controls
    // below still join on when a negative height left the tree as it was.
    int top = tvwBrowser->y() + tvwBrowser->height();
    if (szrProp) {
        szrProp->setGeometry(0, top, w, bar);
        top += bar;
        // The bar may travel from 8 pixels below the top label to 8 pixels plus a label's height
        // above the panel's bottom. With a 17 pixel label and a 417 pixel panel that is 25 to 392,
        // handed over in twips.
        szrProp->setProperty("MinY", float(pixelsToTwips(label + 8)));
        szrProp->setProperty("MaxY", float(pixelsToTwips(h - 8 - label)));
    }
    lblProp->setGeometry(0, top, w, label);
    if (h - top - label >= 0)
        lvwProp->setGeometry(0, top + label, w, h - top - label);
    // The second column takes the width the first leaves, less 4 pixels. It reads the list's new
    // width, so it must come after the list's setGeometry.
    if (lvwProp->width() - lvwProp->columnWidth(0) - 4 >= 0)
        lvwProp->setColumnWidth(1, lvwProp->width() - lvwProp->columnWidth(0) - 4);
}

void frmDemo::tabQuery_Click()
{
    UpdateMenus(true);
    // The menus are updated even for a hidden window; only the moving of the keyboard focus is
    // skipped.
    if (!isVisible())
        return;
    if (tabQuery->currentIndex() == 0) {
        // The first visible pane in this order gets the focus, the grid before the SQL text and
        // the diagram last, which is not the order of the toolbar keys.
        for (int pane : {QueryPaneLayout::Grid, QueryPaneLayout::Sql, QueryPaneLayout::Diagram}) {
            if (m_PaneWidgets[pane] && m_PaneWidgets[pane]->isVisible()) {
                m_PaneWidgets[pane]->setFocus();
                break;
            }
        }
    } else {
        grdQuery->setFocus();
    }
}

// The click handler is called directly because Qt signals no change when the tab is already the
// current one, and the menus and focus should be set in that case too.
void frmDemo::ViewDelvane()
{
    tabQuery->setCurrentIndex(0);
    tabQuery_Click();
}

void frmDemo::ViewQueryResults()
{
    tabQuery->setCurrentIndex(1);
    tabQuery_Click();
}

void frmDemo::UsePredictiveText()
{
    // The switch lives in a property of the pane. One that was never set reads as false, so the
    // first call turns it on.
    if (QWidget *sql = m_PaneWidgets[QueryPaneLayout::Sql])
        sql->setProperty("PredictiveText", !sql->property("PredictiveText").toBool());
}

// Runs the toolbar button with the given key. The button pointer is null for a key without a
// button, so only the branches that need one use it. A ComError raised on the way is shown to the
// user instead of leaving the handler.
void frmDemo::tbrQuery_ButtonClick(const QString &key)
{
    try {
        QAction *button = m_Buttons.value(key);
        if (key == QLatin1String("objects")) {
            if (szrBrowser)
                szrBrowser->setVisible(button->isChecked());
            picBrowser->setVisible(button->isChecked());
            Form_Resize();
        } else if (key == QLatin1String("diagrampane") || key == QLatin1String("gridpane")
                   || key == QLatin1String("sqlpane")) {
            // No state is passed on, because the layout reads the checked state of the three pane
            // buttons itself.
            picTab_Resize(0);
        } else if (key == QLatin1String("group_by")) {
            if (auto *grid = qobject_cast<dvGridPane *>(m_PaneWidgets[QueryPaneLayout::Grid])) {
                // The button asks for the grouping other than the one it showed, on the statement
                // the SQL pane shows: the grid pane reads a typed one first, and a statement read
                // that groups as asked already stays as it is.
                grid->setShowGroupBy(!grid->ShowGroupBy());
                // The grid pane may not end up with the grouping asked for, so the button shows
                // what the pane reports afterwards.
                button->setChecked(grid->ShowGroupBy());
            }
        } else if (key == QLatin1String("join_prop")) {
            if (auto *join = qobject_cast<dvRelationship *>(selectedDiagramObject()))
                designer()->ShowJoinProperties(join);
        } else if (key == QLatin1String("save")) {
            ProcessSave();
        } else if (const char *command = frmDemoButtonCommands().value(key)) {
            // indexOfMethod wants the full signature, hence the added parentheses, while
            // invokeMethod takes the bare name. A command the window does not declare to Qt's
            // meta-object system is passed over silently.
            if (metaObject()->indexOfMethod(QByteArray(command) + "()") >= 0)
                QMetaObject::invokeMethod(this, command);
        }
        // "excel" has no action.
    } catch (const ComError &error) {
        MsgBox(error.description(), vb::Critical);
    }
}

// Collects the window's state, lets QueryCommandState decide and applies the answer to the toolbar
// and the frame's menus. The window's own buttons are set even when there is no frame.
void frmDemo::UpdateMenus(bool IsActive)
{
    QueryCommandState::Input input;
    input.isActive = IsActive;
    // QueryCommandState counts tabs from one: the design tab is 1 and the results tab 2.
    input.selectedTab = tabQuery->currentIndex() + 1;
    QObject *selected = selectedDiagramObject();
    input.joinSelected = selected && selected->inherits("dvRelationship");
    if (auto *grid = qobject_cast<dvGridPane *>(m_PaneWidgets[QueryPaneLayout::Grid]))
        input.showGroupBy = grid->ShowGroupBy();
    const auto state = QueryCommandState::forWindow(input);
    // Each key in the answer must have a button in m_Buttons, whereas a menu item the frame does
    // not have is skipped below.
    for (auto it = state.buttonEnabled.cbegin(); it != state.buttonEnabled.cend(); ++it)
        m_Buttons.value(it.key())->setEnabled(it.value());
    m_Buttons.value(QStringLiteral("group_by"))->setChecked(state.groupByPressed);
    if (m_frame) {
        for (auto it = state.menuEnabled.cbegin(); it != state.menuEnabled.cend(); ++it)
            if (QAction *item = m_frame->menuItem(it.key()))
                item->setEnabled(it.value());
        const int syntax = SQLSyntax();
        // Without an SQL pane there is no dialect to show.
        m_frame->setSyntaxPanel(IsActive && syntax >= 0 ? mdiDVDemo::SyntaxPanelPrefix + m_frame->syntaxCaption(syntax)
                                                        : QString());
    }
    UpdateEditMenu(IsActive);
}

QueryCommandState::ActiveControl frmDemo::activeControl() const
{
    const QWidget *focus = QApplication::focusWidget();
    // The focus widget belongs to the whole application, so one in another window, or none at all,
    // is ruled out first.
    if (!focus || !isAncestorOf(focus))
        return QueryCommandState::ActiveControl::None;
    // The focus often sits on a child, such as a cell editor or a viewport, so the test is for
    // being inside the pane and not for being the pane itself.
    if (frmDemoLayoutWithin(focus, m_PaneWidgets[QueryPaneLayout::Sql]))
        return QueryCommandState::ActiveControl::SqlPane;
    if (frmDemoLayoutWithin(focus, grdQuery))
        return QueryCommandState::ActiveControl::ResultsGrid;
    return QueryCommandState::ActiveControl::Other;
}

void frmDemo::UpdateEditMenu(bool IsActive)
{
    QueryCommandState::EditInput input;
    input.isActive = IsActive;
    input.control = activeControl();
    if (input.control == QueryCommandState::ActiveControl::SqlPane) {
        // The pane cannot be null here, because activeControl names it only when the focus lies
        // within it.
        QWidget *sql = m_PaneWidgets[QueryPaneLayout::Sql];
        input.hasSelection = !sql->property("SelText").toString().isEmpty();
        input.locked = sql->property("Locked").toBool();
    } else if (input.control == QueryCommandState::ActiveControl::ResultsGrid) {
        // A view that has not been given a model has no selection model, and then counts as having
        // nothing selected.
        const auto selected = grdQuery->selectionModel() ? grdQuery->selectionModel()->selectedIndexes()
                                                         : QModelIndexList();
        // Cells without text do not count, so selecting only empty ones is the same to the edit
        // menu as selecting nothing.
        for (const QModelIndex &index : selected)
            input.hasSelection = input.hasSelection || !index.data().toString().isEmpty();
    }
    if (!m_frame)
        return;
    const auto items = QueryCommandState::forEditMenu(input);
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        if (QAction *item = m_frame->menuItem(it.key()))
            item->setEnabled(it.value());
}
