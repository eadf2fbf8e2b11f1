// The spreadsheet-grid wrapper: cell kinds kept in item roles, a delegate that draws and edits
// them, a selection model that asks LeaveCell before the active cell moves.
#include "platform/forms/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

// Each cell's state lives in its item under these roles, so deleting the item also drops the
// cell's kind, list and explicit lock.
enum Role {
    KindRole = Qt::UserRole + 100,
    ItemsRole, // the list cell's items, TAB-separated
    TypingRole, // a list cell that accepts typed text
    LockRole, // an explicit lock; absent: the row, column or grid default
    IndexRole, // the list cell's chosen item
};

SpreadGrid::CellKind kindOf(const QModelIndex &index)
{
    // A cell without an item, or whose item has no kind, counts as an edit cell. Ordinary cells
    // therefore need no setup.
    const QVariant kind = index.data(KindRole);
    return kind.isValid() ? SpreadGrid::CellKind(kind.toInt()) : SpreadGrid::CellKind::Edit;
}

// Tab or Shift+Tab without Ctrl or Alt; direction is 1 forwards, -1 backwards.
bool plainTab(const QKeyEvent &event, int *direction)
{
    // Ctrl+Tab is left to SpreadGrid::leavesGrid, which both key handlers ask before this
    // function.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with the Shift modifier, so both forms
    // count as backwards.
    if (event.key() == Qt::Key_Backtab || (event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier)))
        *direction = -1;
    else if (event.key() == Qt::Key_Tab)
        *direction = 1;
    else
        return false;
    return true;
}

// Painting and mouse hits both use this rectangle, so the area that reacts is the box that is
// drawn. In a 100 by 20 cell at the origin the centre is (49, 9), and a 14 pixel box starts at
// (42, 2).
QRect centredIndicator(const QStyleOptionViewItem &option, const QWidget *widget)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
}

} // namespace

// Runs body with the grid marked as changed by the program: itemChanged raises no Change and the
// selection model does not ask LeaveCell. The mark is a counter rather than a flag because calls
// nest, as when setText creates an item through cellItem; the inner call must not end the outer
// one's silence.
template <class Body>
void SpreadGrid::programmatic(Body &&body)
{
    ++m_quiet;
    try {
        body();
    } catch (...) {
        // The count must also drop when body throws, or the grid would report no user changes from
        // then on.
        --m_quiet;
        throw;
    }
    --m_quiet;
}

// Asks LeaveCell before the active cell moves, for moves the user makes.
class SpreadGridSelection : public QItemSelectionModel
{
public:
    SpreadGridSelection(QAbstractItemModel *model, SpreadGrid *grid) : QItemSelectionModel(model, grid), m_grid(grid) {}

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        const QModelIndex from = currentIndex();
        // LeaveCell is not asked for moves made by the program, for the first cell to become
        // active, for clearing the active cell, or when the cell stays the same.
        if (m_grid->m_quiet || !from.isValid() || !index.isValid() || from == index) {
            QItemSelectionModel::setCurrentIndex(index, command);
            return;
        }
        // The answer is the wanted cell, another cell chosen by the handler, or an invalid index
        // when the move is refused.
        const QModelIndex to = m_grid->leavingCell(from, index);
        if (to == index) {
            QItemSelectionModel::setCurrentIndex(index, command);
            return;
        }
        // Calls the base class directly, so a redirected move does not ask LeaveCell a second
        // time.
        if (to.isValid())
            QItemSelectionModel::setCurrentIndex(to, command);
        // The view goes on to select what the user pointed at; once it is done, the selection
        // follows the cell that is active after the handler's decision.
        m_grid->afterEvent([grid = m_grid] {
            // Read when the work runs and not captured beforehand, so a further move made in the
            // meantime is respected.
            const QModelIndex current = grid->currentIndex();
            grid->programmatic([&] {
                grid->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
            });
        });
    }

private:
    SpreadGrid *m_grid;
};

// Draws check, button and list cells and makes the editors; refuses input to locked cells.
class SpreadGridDelegate : public QStyledItemDelegate
{
public:
    explicit SpreadGridDelegate(SpreadGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const SpreadGrid::CellKind kind = kindOf(index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        switch (kind) {
        case SpreadGrid::CellKind::CheckBox: {
            // Text and built-in check mark are taken out first, so that this step paints just the
            // cell's background and selection; the mark is then drawn separately in the centre.
            opt.text.clear();
            opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            QStyleOptionViewItem check = option;
            check.rect = centredIndicator(option, widget);
            check.state = (check.state & ~(QStyle::State_On | QStyle::State_Off))
                | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
            return;
        }
        case SpreadGrid::CellKind::Button: {
            QStyleOptionButton button;
            button.rect = option.rect.adjusted(1, 1, -1, -1);
            button.text = index.data(Qt::DisplayRole).toString();
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            button.fontMetrics = option.fontMetrics;
            style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
            return;
        }
        case SpreadGrid::CellKind::ComboBox: {
            // The arrow is square in low rows and at most 14 pixels wide: a row 10 high gives 10,
            // a row 22 high gives 14.
            const int arrow = std::min(option.rect.height(), 14);
            opt.rect.setRight(opt.rect.right() - arrow);
            // The base class gets the narrowed rectangle, which keeps the text from running under
            // the arrow.
            QStyledItemDelegate::paint(painter, opt, index);
            QStyleOption indicator;
            indicator.initFrom(widget);
            indicator.rect = QRect(option.rect.right() - arrow, option.rect.top(), arrow, option.rect.height());
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &indicator, painter, widget);
            return;
        }
        default:
            QStyledItemDelegate::paint(painter, opt, index);
        }
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The model counts from 0, the grid's own interface from 1, where column 0 and row 0 mean
        // the headers.
        const int col = index.column() + 1, row = index.row() + 1;
        // The lock is checked here as well as in the item flags, because a cell without an item
        // has Qt's default flags, which allow editing.
        if (m_grid->isReadOnlyMode() || m_grid->isLocked(col, row))
            return nullptr;
        switch (kindOf(index)) {
        case SpreadGrid::CellKind::Edit:
            return QStyledItemDelegate::createEditor(parent, option, index);
        case SpreadGrid::CellKind::ComboBox: {
            auto *combo = new QComboBox(parent);
            combo->addItems(m_grid->comboItems(col, row));
            combo->setEditable(index.data(TypingRole).toBool());
            auto *self = const_cast<SpreadGridDelegate *>(this);
            // Choosing an entry stores it and closes the list at once; otherwise the value would
            // wait until the editor loses the focus. The const_cast is needed because createEditor
            // is const while the signals are not.
            QObject::connect(combo, &QComboBox::activated, self, [self, combo] {
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            return combo;
        }
        default:
            return nullptr;
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QVariant chosen = index.data(IndexRole);
            // A cell with no stored choice shows no entry. In a list that accepts typing, the edit
            // text is then set from the cell, so a text outside the list survives reopening the
            // editor.
            combo->setCurrentIndex(chosen.isValid() ? chosen.toInt() : -1);
            if (combo->isEditable())
                combo->setEditText(index.data(Qt::DisplayRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QString text = combo->currentText();
            // Typed text that is not exactly in the list, upper and lower case included, gives -1;
            // the text itself is still stored below.
            const int position = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            // The index is written quietly and the text is not, so one edit raises one Change, and
            // the index already matches by the time the text changes.
            m_grid->programmatic([&] { model->setData(index, position, IndexRole); });
            model->setData(index, text, Qt::DisplayRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (kindOf(index) == SpreadGrid::CellKind::CheckBox) {
            if (event->type() == QEvent::MouseButtonRelease) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                // Only a left release inside the drawn box toggles; a release elsewhere in the
                // cell goes on to the base class.
                if (mouse->button() == Qt::LeftButton && centredIndicator(option, option.widget).contains(mouse->position().toPoint())) {
                    m_grid->toggleCheck(index.column() + 1, index.row() + 1);
                    return true;
                }
            }
            // Consumed here so that the base class does not act on a double click in a check cell.
            if (event->type() == QEvent::MouseButtonDblClick)
                return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // Ctrl+Tab in a cell editor keeps what was typed and leaves the grid; Tab keeps it and moves
    // to the next cell that takes input, or leaves the grid after the last one.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            int direction = 0;
            if (SpreadGrid::leavesGrid(key, &direction)) {
                // The commit has to come before the close, which ends the editor, and before the
                // focus moves away.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->leaveGrid(direction > 0);
                return true;
            }
            if (m_grid->tabKeyNavigation() && plainTab(*key, &direction)) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // By now the typed value is in the cell, so a LeaveCell handler that runs during
                // this move reads the new text.
                if (!m_grid->moveToTabStop(direction > 0))
                    m_grid->leaveGrid(direction > 0);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    SpreadGrid *m_grid;
};

SpreadGrid::SpreadGrid(QWidget *parent) : QTableWidget(parent)
{
    setItemDelegate(new SpreadGridDelegate(this));
    // Replaces the standard selection model, so that the user's moves of the active cell pass
    // through the LeaveCell question.
    setSelectionModel(new SpreadGridSelection(model(), this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);

    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Changes made inside programmatic() stop here; what remains is the user's editing and
        // toggling.
        if (!m_quiet)
            userChanged(item);
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) {
        const int col = c + 1, row = r + 1;
        // One click opens a list cell that takes input, while plain edit cells wait for one of the
        // edit triggers set above.
        if (cellKind(col, row) == CellKind::ComboBox && !m_readOnly && !isLocked(col, row))
            editItem(cellItem(col, row, true));
        // Reported after the mouse event has finished, so a handler may rebuild the grid without
        // pulling cells away from under the view's own click handling.
        afterEvent([this, col, row] { emit Click(col, row); });
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Header clicks use the same signal with 0 for the missing coordinate: the header of
        // column 3 reports (3, 0), that of row 5 reports (0, 5).
        afterEvent([this, col = c + 1] { emit Click(col, 0); });
    });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this](int r) {
        afterEvent([this, row = r + 1] { emit Click(0, row); });
    });
}

// Queues work to run once the current event is done, in the order it was added. Only one delivery
// is posted at a time, so three calls during one event lead to a single delivery that runs all
// three.
void SpreadGrid::afterEvent(std::function<void()> work)
{
    m_pending.push_back(std::move(work));
    if (!m_deliveryPosted) {
        m_deliveryPosted = true;
        // The grid is the context object of the queued call, so Qt drops the call if the grid is
        // destroyed first.
        QMetaObject::invokeMethod(this, [this] { deliverPending(); }, Qt::QueuedConnection);
    }
}

void SpreadGrid::deliverPending()
{
    // Cleared before the work runs, so that work added by a handler posts a delivery of its own.
    m_deliveryPosted = false;
    // Work may add more work (a handler changing the grid); that runs in the next delivery.
    std::vector<std::function<void()>> work;
    // The loop runs over a separate list, since a handler that calls afterEvent would otherwise
    // grow the vector being walked.
    work.swap(m_pending);
    for (auto &item : work)
        item();
}

void SpreadGrid::hideEvent(QHideEvent *event)
{
    QTableWidget::hideEvent(event);
    // A grid that is being hidden reports its waiting events at once, not after it has gone. The
    // delivery already posted then finds the list empty, unless new work has come in.
    if (!m_pending.empty())
        deliverPending();
}

void SpreadGrid::setMaxRows(int rows)
{
    // A negative count is treated as 0. Shrinking the grid deletes the items of the rows cut off.
    programmatic([&] { setRowCount(std::max(0, rows)); });
}

void SpreadGrid::setMaxCols(int cols)
{
    programmatic([&] {
        // The count is set first, because a stored width can only be applied to a column that
        // exists. A width given for column 5 while there were three columns takes effect here once
        // the grid has at least five.
        setColumnCount(std::max(0, cols));
        for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
            if (it.key() > 0 && it.key() <= cols)
                setColWidth(it.key(), it.value());
    });
}

// Finds the last row with content by searching upwards from the bottom. In a grid of 100 rows
// whose last text is in row 7 the result is 7; empty rows above that one still count.
int SpreadGrid::dataRowCount() const
{
    for (int r = rowCount() - 1; r >= 0; --r)
        for (int c = 0; c < columnCount(); ++c)
            if (const QTableWidgetItem *cell = item(r, c)) {
                // A ticked check cell counts as content although its text is empty; an unticked
                // one does not.
                if (!cell->text().isEmpty() || cell->data(Qt::CheckStateRole).toInt() == Qt::Checked)
                    return r + 1;
            }
    return 0;
}

const QTableWidgetItem *SpreadGrid::cellItem(int col, int row) const
{
    // Header coordinates and positions outside the grid give nullptr, as does a cell that has no
    // item yet. Callers must handle both.
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount())
        return nullptr;
    return item(row - 1, col - 1);
}

QTableWidgetItem *SpreadGrid::cellItem(int col, int row, bool create)
{
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount())
        return nullptr;
    QTableWidgetItem *cell = item(row - 1, col - 1);
    if (!cell && create) {
        cell = new QTableWidgetItem;
        // The table owns the item from here on. Placing it quietly keeps the mere creation of an
        // item from being reported as a user's change.
        programmatic([&] { setItem(row - 1, col - 1, cell); });
        applyFlags(*cell); // the row and column defaults apply once the item is placed
    }
    return cell;
}

void SpreadGrid::applyFlags(QTableWidgetItem &cell) const
{
    // ItemIsUserCheckable is left out on purpose of the base delegate: without it the base class
    // toggles no mark, and clicks on check cells take effect only through toggleCheck.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const CellKind kind = cell.data(KindRole).isValid() ? CellKind(cell.data(KindRole).toInt()) : CellKind::Edit;
    // An explicit lock on the cell wins over the defaults. An item not yet placed in the table has
    // no row or column to look up, so only the grid-wide default applies to it.
    const bool locked = cell.data(LockRole).isValid() ? cell.data(LockRole).toBool()
                                                      : (cell.tableWidget() ? lockedByDefault(cell.column() + 1, cell.row() + 1) : m_allLocked);
    // Buttons, check boxes and static texts are never editable in Qt's sense; the first two react
    // through the delegate and the key handler instead.
    if (!locked && (kind == CellKind::Edit || kind == CellKind::ComboBox))
        flags |= Qt::ItemIsEditable;
    // Setting flags makes the table emit itemChanged, so it is done only when they differ, and
    // quietly.
    if (cell.flags() != flags)
        const_cast<SpreadGrid *>(this)->programmatic([&] { cell.setFlags(flags); });
}

// Gives the lock of a cell without one of its own. A locked row or column comes first, then an
// unlocked column, then the grid default. With the whole grid locked, column 3 unlocked and row 2
// locked, cell (3, 5) is open and cell (3, 2) is locked.
bool SpreadGrid::lockedByDefault(int col, int row) const
{
    if (m_lockedRows.contains(row) || m_lockedCols.contains(col))
        return true;
    if (m_unlockedCols.contains(col))
        return false;
    return m_allLocked;
}

QString SpreadGrid::text(int col, int row) const
{
    // Row 0 is tested before column 0, so the corner (0, 0) ends up here and reads as empty.
    if (row == 0) {
        const QTableWidgetItem *header = col >= 1 ? horizontalHeaderItem(col - 1) : nullptr;
        return header ? header->text() : QString();
    }
    if (col == 0) {
        const QTableWidgetItem *header = row >= 1 ? verticalHeaderItem(row - 1) : nullptr;
        return header ? header->text() : QString();
    }
    const QTableWidgetItem *cell = cellItem(col, row);
    if (!cell)
        return cellKind(col, row) == CellKind::CheckBox ? QStringLiteral("0") : QString();
    // A check cell's value is its mark, not its text, which setCheckCell empties.
    if (CellKind(cell->data(KindRole).toInt()) == CellKind::CheckBox)
        return cell->data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    return cell->text();
}

void SpreadGrid::setText(int col, int row, const QString &text)
{
    programmatic([&] {
        if (row == 0 && col >= 1 && col <= columnCount()) {
            QTableWidgetItem *header = horizontalHeaderItem(col - 1);
            if (!header) {
                header = new QTableWidgetItem;
                setHorizontalHeaderItem(col - 1, header);
            }
            header->setText(text);
            // This leaves only the lambda, so programmatic() still restores its count.
            return;
        }
        if (col == 0 && row >= 1 && row <= rowCount()) {
            QTableWidgetItem *header = verticalHeaderItem(row - 1);
            if (!header) {
                header = new QTableWidgetItem;
                setVerticalHeaderItem(row - 1, header);
            }
            header->setText(text);
            return;
        }
        // An empty text creates no item where there is none, so blanking a large unused area costs
        // no memory. A cell that already has an item is emptied.
        QTableWidgetItem *cell = cellItem(col, row, !text.isEmpty() || cellItem(col, row));
        if (!cell)
            return;
        switch (CellKind(cell->data(KindRole).toInt())) {
        case CellKind::CheckBox: {
            const QString value = text.trimmed().toUpper();
            // Case and surrounding spaces do not matter: " true " ticks the box, as do "1" and
            // "-1". Any other text, the empty one included, clears it.
            const bool on = value == QLatin1String("1") || value == QLatin1String("-1") || value == QLatin1String("TRUE");
            cell->setData(Qt::CheckStateRole, on ? Qt::Checked : Qt::Unchecked);
            break;
        }
        case CellKind::ComboBox:
            // A text outside the list is stored with index -1 and still shown. If an entry occurs
            // twice, the first one counts.
            cell->setData(IndexRole, comboItems(col, row).indexOf(text));
            cell->setText(text);
            break;
        default:
            cell->setText(text);
        }
    });
}

SpreadGrid::CellKind SpreadGrid::cellKind(int col, int row) const
{
    const QTableWidgetItem *cell = cellItem(col, row);
    return cell && cell->data(KindRole).isValid() ? CellKind(cell->data(KindRole).toInt()) : CellKind::Edit;
}

void SpreadGrid::setEditCell(int col, int row)
{
    programmatic([&] {
        if (QTableWidgetItem *cell = cellItem(col, row, true)) {
            // Only the kind changes; the text already in the cell stays.
            cell->setData(KindRole, int(CellKind::Edit));
            applyFlags(*cell);
        }
    });
}

void SpreadGrid::setStaticTextCell(int col, int row)
{
    programmatic([&] {
        if (QTableWidgetItem *cell = cellItem(col, row, true)) {
            // Once the kind is set, applyFlags takes away the editable flag, so the kind has to be
            // written first.
            cell->setData(KindRole, int(CellKind::StaticText));
            applyFlags(*cell);
        }
    });
}

void SpreadGrid::setButtonCell(int col, int row, const QString &caption)
{
    programmatic([&] {
        if (QTableWidgetItem *cell = cellItem(col, row, true)) {
            cell->setData(KindRole, int(CellKind::Button));
            // The caption is the cell's ordinary text, so text() returns it and setText() changes
            // it.
            cell->setText(caption);
            cell->setTextAlignment(Qt::AlignCenter);
            applyFlags(*cell);
        }
    });
}

void SpreadGrid::setComboCell(int col, int row, const QString &tabSeparatedItems, bool typingAllowed)
{
    programmatic([&] {
        if (QTableWidgetItem *cell = cellItem(col, row, true)) {
            cell->setData(KindRole, int(CellKind::ComboBox));
            cell->setData(ItemsRole, tabSeparatedItems);
            cell->setData(TypingRole, typingAllowed);
            // The items must be stored before this line, because comboItems reads them back from
            // the cell. With the items A, B and C and a cell that already says B, the index
            // becomes 1.
            cell->setData(IndexRole, comboItems(col, row).indexOf(cell->text()));
            applyFlags(*cell);
        }
    });
}

void SpreadGrid::setCheckCell(int col, int row)
{
    programmatic([&] {
        if (QTableWidgetItem *cell = cellItem(col, row, true)) {
            // The old text is read before it is cleared, so a value such as "1" loaded before the
            // cell became a check box turns into its tick.
            const QString value = cell->text().trimmed().toUpper();
            cell->setData(KindRole, int(CellKind::CheckBox));
            cell->setText(QString());
            cell->setData(Qt::CheckStateRole,
                          value == QLatin1String("1") || value == QLatin1String("-1") || value == QLatin1String("TRUE")
                              ? Qt::Checked
                              : Qt::Unchecked);
            applyFlags(*cell);
        }
    });
}

QStringList SpreadGrid::comboItems(int col, int row) const
{
    const QTableWidgetItem *cell = cellItem(col, row);
    const QString items = cell ? cell->data(ItemsRole).toString() : QString();
    // Splitting an empty text would give a list with one empty entry, so that case is handled
    // apart.
    return items.isEmpty() ? QStringList() : items.split(QLatin1Char('\t'));
}

int SpreadGrid::comboIndex(int col, int row) const
{
    const QTableWidgetItem *cell = cellItem(col, row);
    const QVariant index = cell ? cell->data(IndexRole) : QVariant();
    // A result of -1 stands for a cell without an item, one that was never a list cell, and one
    // whose text is not in its list.
    return index.isValid() ? index.toInt() : -1;
}

void SpreadGrid::setComboIndex(int col, int row, int index)
{
    programmatic([&] {
        QTableWidgetItem *cell = cellItem(col, row, true);
        if (!cell)
            return;
        const QStringList items = comboItems(col, row);
        // An index outside the list, such as -1, clears both the choice and the text.
        const bool inRange = index >= 0 && index < items.size();
        cell->setData(IndexRole, inRange ? index : -1);
        cell->setText(inRange ? items.at(index) : QString());
    });
}

bool SpreadGrid::isLocked(int col, int row) const
{
    const QTableWidgetItem *cell = cellItem(col, row);
    if (cell && cell->data(LockRole).isValid())
        return cell->data(LockRole).toBool();
    return lockedByDefault(col, row);
}

// Sets the lock of one cell, or a default: a coordinate of 0 or less means all, so (3, 0) covers
// column 3, (0, 2) covers row 2 and (0, 0) the whole grid.
void SpreadGrid::setLocked(int col, int row, bool locked)
{
    programmatic([&] {
        if (col > 0 && row > 0) {
            if (QTableWidgetItem *cell = cellItem(col, row, true)) {
                // An explicit lock is stored even if it equals the default, so it stays as it is
                // when a default that does not cover this cell changes.
                cell->setData(LockRole, locked);
                applyFlags(*cell);
            }
            return;
        }
        if (col <= 0 && row <= 0) {
            // A new grid-wide default discards all the row and column settings made before it.
            m_allLocked = locked;
            m_lockedCols.clear();
            m_unlockedCols.clear();
            m_lockedRows.clear();
        } else if (row <= 0) {
            // Taken out of both sets before going into one, so a column is never listed as locked
            // and unlocked at the same time.
            m_lockedCols.remove(col);
            m_unlockedCols.remove(col);
            (locked ? m_lockedCols : m_unlockedCols).insert(col);
        } else if (locked) {
            m_lockedRows.insert(row);
        } else {
            m_lockedRows.remove(row);
        }
        // The new default replaces the explicit locks of the cells it covers.
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c)
                if (QTableWidgetItem *cell = item(r, c)) {
                    if ((col <= 0 || c + 1 == col) && (row <= 0 || r + 1 == row)) {
                        // An invalid value removes the explicit lock. applyFlags then works out
                        // the flags from the defaults just changed, which is why the sets are
                        // updated before this loop.
                        cell->setData(LockRole, QVariant());
                        applyFlags(*cell);
                    }
                }
    });
}

bool SpreadGrid::isBold(int col, int row) const
{
    const QTableWidgetItem *cell = cellItem(col, row);
    return cell && cell->font().bold();
}

void SpreadGrid::setBold(int col, int row, bool bold)
{
    programmatic([&] {
        if (QTableWidgetItem *cell = cellItem(col, row, true)) {
            // Works on a copy of the cell's font, so that size, family and italics are kept.
            QFont font = cell->font();
            font.setBold(bold);
            cell->setFont(font);
        }
    });
}

// Pixels in one unit of column width. It is never below 1, which keeps the divisions in colWidth
// and twipsToColWidth valid.
double SpreadGrid::unitPixels() const
{
    // A character of the grid's font with its share of the cell's padding.
    return std::max(1.0, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')) + 1.0);
}

double SpreadGrid::colWidth(int col) const
{
    // A width that was set is returned in its exact units, free of the rounding to whole pixels.
    // Only columns without one are measured.
    if (m_widths.contains(col))
        return m_widths.value(col);
    const int pixels = col == 0 ? verticalHeader()->width() : columnWidth(col - 1);
    return pixels / unitPixels();
}

void SpreadGrid::setColWidth(int col, double units)
{
    // Stored even for a column that does not exist yet, so that setMaxCols can apply it later; a
    // negative width counts as 0.
    m_widths.insert(col, std::max(0.0, units));
    const int pixels = int(std::lround(std::max(0.0, units) * unitPixels()));
    // Column 0 is the row header, which is shown or hidden as a whole.
    if (col == 0) {
        verticalHeader()->setVisible(pixels > 0);
        if (pixels > 0)
            verticalHeader()->setFixedWidth(pixels);
        return;
    }
    if (col > columnCount())
        return;
    // Width 0 hides the column, and a later positive width shows it again. isTabStop skips hidden
    // columns.
    setColumnHidden(col - 1, pixels == 0);
    if (pixels > 0)
        setColumnWidth(col - 1, pixels);
}

int SpreadGrid::colWidthToTwips(double units) const
{
    // A pixel is taken as 15 twips, which is 1440 twips to the inch at 96 pixels. With 8 pixels to
    // the unit, a width of 10 becomes 1200 twips, and twipsToColWidth turns 1200 back into 10.
    return int(std::lround(units * unitPixels() * 15.0));
}

double SpreadGrid::twipsToColWidth(int twips) const
{
    return twips / 15.0 / unitPixels();
}

int SpreadGrid::activeCol() const
{
    // With no active cell the result is 0, which is no valid cell column; keyPressEvent relies on
    // this in its checks.
    return currentIndex().isValid() ? currentIndex().column() + 1 : 0;
}

int SpreadGrid::activeRow() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 0;
}

void SpreadGrid::setActiveCell(int col, int row)
{
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount())
        return;
    // A move made by the program does not ask LeaveCell, so a handler can set the active cell
    // without being called again.
    programmatic([&] { setCurrentCell(row - 1, col - 1); });
}

void SpreadGrid::showCell(int col, int row)
{
    // Scrolls only; the active cell and the selection stay as they are.
    if (col >= 1 && row >= 1 && col <= columnCount() && row <= rowCount())
        scrollTo(model()->index(row - 1, col - 1));
}

bool SpreadGrid::selectedRowBlock(int *firstRow, int *lastRow) const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty() || columnCount() == 0)
        return false;
    int first = rowCount(), last = -1;
    for (const QTableWidgetSelectionRange &range : ranges) {
        // A range that leaves out a column is not a selection of whole rows, and one such range is
        // enough to refuse the selection.
        if (range.leftColumn() != 0 || range.rightColumn() != columnCount() - 1)
            return false;
        first = std::min(first, range.topRow());
        last = std::max(last, range.bottomRow());
    }
    // Whole rows in one block: every row between first and last is selected.
    int covered = 0;
    for (const QTableWidgetSelectionRange &range : ranges)
        covered += range.rowCount();
    // Finds gaps by comparing the rows selected with the rows spanned. Rows 2 to 3 and 5 to 6
    // cover 4 rows but span 5, so they are not one block.
    if (covered != last - first + 1)
        return false;
    if (firstRow)
        *firstRow = first + 1;
    if (lastRow)
        *lastRow = last + 1;
    return true;
}

void SpreadGrid::deleteRows(int row, int count)
{
    if (row < 1 || count < 1)
        return;
    programmatic([&] {
        const int rows = rowCount();
        // Never removes more rows than exist: in a grid of 10 rows, row 9 with a count of 5
        // removes 2. A row past the end gives 0 or less, and the loop does not run.
        const int removed = std::min(count, rows - row + 1);
        // The same index is removed each time, because the rows below move up into the gap.
        for (int i = 0; i < removed; ++i)
            removeRow(row - 1);
        // Empty rows are added at the bottom, so the grid keeps its row count.
        setRowCount(rows);
    });
}

void SpreadGrid::swapRowTexts(int rowA, int rowB, int fromCol, int toCol)
{
    programmatic([&] {
        for (int col = fromCol; col <= toCol; ++col) {
            // Both texts are read before either is written. Going through text() and setText()
            // also carries over ticks and list choices, while each cell keeps its own kind and
            // lock.
            const QString a = text(col, rowA), b = text(col, rowB);
            setText(col, rowA, b);
            setText(col, rowB, a);
        }
    });
}

void SpreadGrid::clearText()
{
    programmatic([&] {
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c)
                if (QTableWidgetItem *cell = item(r, c)) {
                    // Kinds, list items and locks stay, and only the values go: ticks are cleared,
                    // chosen entries become -1 and texts become empty.
                    if (CellKind(cell->data(KindRole).toInt()) == CellKind::CheckBox)
                        cell->setData(Qt::CheckStateRole, Qt::Unchecked);
                    else if (cell->data(IndexRole).isValid())
                        cell->setData(IndexRole, -1);
                    cell->setText(QString());
                }
    });
}

void SpreadGrid::clearCells()
{
    // Unlike clearText, this deletes the items themselves, and with them kinds, lists and explicit
    // locks. Headers, column widths and the row and column defaults remain.
    programmatic([&] { clearContents(); });
}

void SpreadGrid::resetGrid()
{
    programmatic([&] {
        clearContents();
        // Taking a header item passes its ownership to the caller, so it is deleted here; for a
        // column without one this deletes nullptr, which does nothing.
        for (int c = 0; c < columnCount(); ++c)
            delete takeHorizontalHeaderItem(c);
        m_widths.clear();
        m_allLocked = false;
        m_lockedCols.clear();
        m_unlockedCols.clear();
        m_lockedRows.clear();
        // The number of rows and columns is kept. Columns hidden by a width of 0 come back with
        // the default width.
        for (int c = 0; c < columnCount(); ++c) {
            setColumnHidden(c, false);
            setColumnWidth(c, horizontalHeader()->defaultSectionSize());
        }
        verticalHeader()->setVisible(true);
        setReadOnlyMode(false);
    });
}

void SpreadGrid::setReadOnlyMode(bool readOnly)
{
    m_readOnly = readOnly;
    // The triggers for normal mode repeat those of the constructor, and the two have to stay
    // alike. Read-only mode limits the user only; setText and the other setters still work.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                   | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void SpreadGrid::setRedraw(bool on)
{
    setUpdatesEnabled(on);
    // Asks for a full repaint of the cells, since changes made while updates were off were not
    // drawn.
    if (on)
        viewport()->update();
}

GridRows SpreadGrid::gridRows(int lastRow) const
{
    // A negative lastRow means all rows. A value beyond the row count is not cut down; the extra
    // rows consist of empty texts.
    if (lastRow < 0)
        lastRow = rowCount();
    GridRows rows;
    rows.reserve(lastRow);
    for (int r = 1; r <= lastRow; ++r) {
        QStringList cells;
        cells.reserve(columnCount());
        for (int c = 1; c <= columnCount(); ++c)
            cells << text(c, r);
        rows << cells;
    }
    return rows;
}

QModelIndex SpreadGrid::leavingCell(const QModelIndex &from, const QModelIndex &to)
{
    LeaveCellArgs args{from.column() + 1, from.row() + 1, to.column() + 1, to.row() + 1, false};
    // The handler writes its decision into args, which lives on this stack frame, so it must be
    // connected directly and not queued.
    emit LeaveCell(&args);
    if (args.cancel)
        return QModelIndex();
    // A target outside the grid is treated like a cancel, and the active cell stays where it is.
    if (args.newCol < 1 || args.newRow < 1 || args.newCol > columnCount() || args.newRow > rowCount())
        return QModelIndex();
    return model()->index(args.newRow - 1, args.newCol - 1);
}

void SpreadGrid::toggleCheck(int col, int row)
{
    // The mouse and the Space key both arrive here, so this one check covers read-only mode and
    // locks for both.
    if (m_readOnly || isLocked(col, row))
        return;
    QTableWidgetItem *cell = cellItem(col, row, true);
    if (!cell)
        return;
    // Not quiet: the user's toggle raises Change through itemChanged.
    cell->setData(Qt::CheckStateRole, cell->data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void SpreadGrid::userChanged(QTableWidgetItem *cell)
{
    // The coordinates are captured and not the item, which may have been deleted by the time the
    // signal goes out.
    afterEvent([this, col = cell->column() + 1, row = cell->row() + 1] { emit Change(col, row); });
}

bool SpreadGrid::leavesGrid(const QKeyEvent *event, int *direction)
{
    // The keypad modifier is ignored. Ctrl is required and Alt or Meta rules the key out, so
    // Ctrl+Tab gives 1 and Ctrl+Shift+Tab gives -1.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!(modifiers & Qt::ControlModifier) || (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)))
        *direction = -1;
    else if (event->key() == Qt::Key_Tab)
        *direction = 1;
    else
        return false;
    return true;
}

void SpreadGrid::leaveGrid(bool forward)
{
    // The widget's own focus chain, not the item view's, which would move between cells.
    QWidget::focusNextPrevChild(forward);
}

bool SpreadGrid::takesInput(int col, int row) const
{
    // Buttons and check cells count as taking input although they have no editable flag, so Tab
    // stops on them.
    return !m_readOnly && !isLocked(col, row) && cellKind(col, row) != CellKind::StaticText;
}

bool SpreadGrid::isTabStop(int col, int row) const
{
    if (isColumnHidden(col - 1) || columnWidth(col - 1) <= 0 || isRowHidden(row - 1) || rowHeight(row - 1) <= 0)
        return false;
    // In read-only mode no cell takes input, so every visible cell is a stop and Tab can still
    // walk through the grid.
    return m_readOnly || takesInput(col, row);
}

bool SpreadGrid::moveToTabStop(bool forward)
{
    const int cols = columnCount(), rows = rowCount();
    if (cols == 0 || rows == 0)
        return false;
    // Cells numbered row by row from 0; before the first (or after the last) when none is active.
    const QModelIndex current = currentIndex();
    // With 4 columns, column 4 of row 1 has number 3; one step forward gives 4, which the loop
    // turns back into column 1 of row 2. With no active cell, a 4 by 3 grid starts from -1 or 12,
    // so the first cell tried is 0 or 11.
    int at = current.isValid() ? current.row() * cols + current.column() : (forward ? -1 : rows * cols);
    for (at += forward ? 1 : -1; at >= 0 && at < rows * cols; at += forward ? 1 : -1) {
        const int col = at % cols + 1, row = at / cols + 1;
        if (!isTabStop(col, row))
            continue;
        const QModelIndex target = model()->index(row - 1, col - 1);
        // Goes through the grid's selection model and not through setActiveCell, so LeaveCell is
        // asked as for any move by the user.
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        // Scrolls to the cell that is really active, since the handler may have refused the move
        // or sent it elsewhere. The result is true even then, so the focus stays in the grid.
        scrollTo(currentIndex());
        return true;
    }
    return false;
}

void SpreadGrid::keyPressEvent(QKeyEvent *event)
{
    int direction = 0;
    // Tested before plain Tab and before the view, so that Ctrl+Tab leaves the grid from whichever
    // cell is active.
    if (leavesGrid(event, &direction)) {
        leaveGrid(direction > 0);
        event->accept();
        return;
    }
    // Reached also through focusNextPrevChild: an ignored Tab lets the focus leave the grid.
    if (tabKeyNavigation() && plainTab(*event, &direction)) {
        if (moveToTabStop(direction > 0))
            event->accept();
        else
            event->ignore();
        return;
    }
    const int col = activeCol(), row = activeRow();
    // A key typed on a cell that takes no input is not dropped in silence.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Shift and keypad were dropped from the modifiers, so capitals and keypad digits count as
    // typing, while Ctrl and Alt shortcuts pass on. Space is left out because the next step
    // handles it.
    if (!m_readOnly && state() != QAbstractItemView::EditingState && col > 0 && row > 0 && modifiers == Qt::NoModifier
        && !event->text().isEmpty() && event->text().at(0).isPrint() && event->key() != Qt::Key_Space
        && !takesInput(col, row)) {
        QApplication::beep();
        event->accept();
        return;
    }
    // Space does what a click does on check and button cells; on other kinds it falls through to
    // the view.
    if (event->key() == Qt::Key_Space && state() != QAbstractItemView::EditingState && col > 0 && row > 0) {
        if (cellKind(col, row) == CellKind::CheckBox) {
            toggleCheck(col, row);
            return;
        }
        if (cellKind(col, row) == CellKind::Button) {
            // Reports the same Click signal as the mouse, so a handler need not tell the two
            // apart.
            afterEvent([this, col, row] { emit Click(col, row); });
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Reported for every cell, also those that a double click starts editing.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton)
        afterEvent([this, col = index.column() + 1, row = index.row() + 1] { emit DblClick(col, row); });
    // The view handles the double click first, although the report was queued above: DblClick goes
    // out only after this event is done.
    QTableWidget::mouseDoubleClickEvent(event);
}
