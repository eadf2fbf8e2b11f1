// The grid pane's columns and rows, its members and persisted properties, the rows kept in step
// with the diagram's ticks and tables, and the designer's query grid kept equal to the pane's.
#include "delvane/grid/dvGridPane.h"

#include "delvane/grid/GridKeyHook.h"
#include "delvane/grid/frmAbout.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/model/modGeneralFunctions.h"
#include "delvane/sql/SqlWriterGrouping.h"
#include "delvane/sql/TypedStatementGate.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComError.h"
#include "platform/com/PropertyBag.h"
#include "delvane/diagram/DesignerMessage.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/GeneralFunctions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSet>
#include <QTimer>

#include <cmath>

const QString dvGridPane::kInvalidCellReference = QStringLiteral("Invalid Cell Reference.");
const QString dvGridPane::kSelectListItem = QStringLiteral("You have to select an item in the list.");

namespace {

struct PaneColumn
{
    const char *key, *caption;
    float width;
    int style;
};
// Widths are in twips, fifteen to a pixel. Order matters: pushToModel and pullFromModel copy cells
// by position, and the code treats the columns from "criteria" rightwards as conditions.
// "group_by" starts at width 0, hidden until grouping is turned on.
const PaneColumn kPaneColumns[] = {
    {"column", "#0#", 1500, 1},    {"alias", "#1#", 1000, 0},     {"table", "#2#", 1500, 1},
    {"output", "#8#", 800, 2},     {"sort_type", "#3#", 1200, 1}, {"sort_order", "#4#", 1000, 1},
    {"group_by", "#5#", 0, 1},     {"criteria", "#6#", 1500, 0},  {"or1", "#7#", 1500, 0},
    {"or2", "#7#", 1500, 0},       {"or3", "#7#", 1500, 0},
};
const QString kPaneDefaultDateFormat = QStringLiteral("dd-mmm-yyyy");

// A Null does not count as empty here, so a caller about to convert the value tests isNull as
// well, as groupingRow does.
bool paneCellEmpty(const Variant &v) { return v.isEmpty() || (v.isString() && v.toString().isEmpty()); }

} // namespace

dvGridPane::dvGridPane(QWidget *parent) : QWidget(parent)
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    QWidget::setFont(tahoma);
    resize(320, 240); // 4800 x 3600 twips
    grdPane = new qfGrid(this);
    grdPane->setAllowColumnResize(true);
    grdPane->setAllowRowInsert(true);
    setFocusProxy(grdPane);

    for (const auto &c : kPaneColumns) {
        auto column = grdPane->Columns()->Add(Variant(c.caption), Variant(c.key));
        column->setWidth(c.width);
        column->setStyle(c.style);
        if (QLatin1String(c.key) == QLatin1String("output"))
            column->setAlignment(qfGridColumn::AlignCentre);
        if (QLatin1String(c.key) == QLatin1String("sort_type"))
            for (const char *t : {"Ascending", "Descending", "Unsorted"})
                column->ComboItems()->Add(Variant(t));
        // These lists hold every value their cells may take: typing picks an item.
        for (const char *listOnly : {"table", "sort_type", "sort_order", "group_by"})
            if (QLatin1String(c.key) == QLatin1String(listOnly))
                column->setTypingPicksItem(true);
    }
    // Runs once the columns exist and the font is set, because the width is measured from both.
    fitSortTypeColumn();
    for (int i = 0; i < 7; ++i)
        grdPane->Rows()->Add();
    grdPane->setGeometry(rect());
    grdPane->Refresh();
    // The handlers are connected last, so that adding the columns and blank rows above is not
    // answered as if the user had edited the grid.
    connectHandlers();
}

dvGridPane::~dvGridPane()
{
    // mDelvane is a QPointer, so a designer destroyed before the pane reads as null here.
    // Otherwise its signals are cut while the pane's members still exist.
    if (mDelvane) {
        mDelvane->Grid()->disconnect(this);
        mDelvane->Entities()->disconnect(this);
    }
}

// ---- helpers ----

int dvGridPane::col(const char *key) const { return grdPane->Columns()->Item(Variant(key))->Index(); }

Variant dvGridPane::cell(int row, const char *key) const
{
    return grdPane->Rows()->Item(row)->Value(Variant(col(key)));
}

QString dvGridPane::text(int row, const char *key) const { return cell(row, key).toString(); }

void dvGridPane::setCell(int row, const char *key, const Variant &value)
{
    // A counter rather than a flag, so that writes may nest. The catch block lowers it too; left
    // raised by a failed write, it would make the user's later edits look like the pane's own.
    ++mOwnWrites;
    try {
        grdPane->Rows()->Item(row)->setValue(Variant(col(key)), value);
    } catch (...) {
        --mOwnWrites;
        throw;
    }
    --mOwnWrites;
}

bool dvGridPane::hasSqlPane() const { return mDelvane && mDelvane->SQLPane(); }

// ---- members ----

void dvGridPane::AboutBox() { showDelvaneAboutBox(); }

void dvGridPane::FinishEdit()
{
    // A waiting model change is loaded first, so that the current row and column are taken from
    // the grid as the query now stands.
    ensureFresh();
    AfterEditProcessing(grdPane->Row(), grdPane->Column());
}

Variant dvGridPane::Value(const Variant &Row, const Variant &Column)
{
    ensureFresh();
    const Variant r = Row.isEmpty() ? Variant(grdPane->Row()) : Row;
    const Variant c = Column.isEmpty() ? Variant(grdPane->Column()) : Column;
    // A numeric text such as "2" passes and is converted below; a text such as "abc" raises the
    // type mismatch.
    for (const Variant *v : {&r, &c})
        if (v->isString() && !v->isNumeric())
            throw ComError::standard(vbErr::TypeMismatch);
    // The lower bound is tested here; a position past the last row or column is left to the
    // collections to answer.
    if (r.toDouble() > 0 && c.toDouble() > 0)
        return grdPane->Rows()->Item(Variant(r.toLong()))->Value(Variant(c.toLong()));
    throw ComError(ErrorInvalidCellReference, QString(), kInvalidCellReference);
}

void dvGridPane::setValue(const Variant &Row, const Variant &Column, const Variant &NewValue)
{
    ensureFresh();
    ++mOwnWrites; // a host's write opens no sort-order edit of the user
    // Lowers the counter on every way out, including an exception from the row lookup or the
    // write.
    struct Guard { int &n; ~Guard() { --n; } } guard{mOwnWrites};
    // A numeric text such as "3" is turned into position 3, so that the row collection does not
    // take it for a key. Column is passed on as it came, since it may be a key.
    const auto row = grdPane->Rows()->Item(Row.isString() && Row.isNumeric() ? Variant(Row.toLong()) : Row);
    row->setValue(Column, NewValue);
    forgetCountFilled(row.get());
    // The host's text replaces a refused one: it is what the query holds from now on.
    if (!mRefusedCells.empty())
        forgetRefusal(row.get(), grdPane->Columns()->Item(Column)->Index());
}

void dvGridPane::setDateFormat(const QString &v)
{
    mDateFormat = v;
    if (mDelvane)
        mDelvane->Grid()->setDateFormat(v);
    emit PropertyChanged(QStringLiteral("DateFormat"));
}

void dvGridPane::setDateFormatStyle(int v)
{
    mDateFormatStyle = v;
    if (mDelvane)
        mDelvane->Grid()->setDateFormatStyle(v);
    emit PropertyChanged(QStringLiteral("DateFormatStyle"));
}

void dvGridPane::setShowGroupBy(bool v)
{
    // The pane must match the model before v is compared with mShowGroupBy below. Without a
    // designer, or while the grid is being loaded, the checks are passed over and the setting goes
    // straight to applyGrouping.
    ensureFresh();
    if (mDelvane && !mSyncing) {
        // The setting applies to the statement the SQL pane shows: one typed and not read since is
        // read first, and the grid shows its grouping before it is changed.
        TypedStatementGate *gate = mDelvane->typedStatementGate();
        switch (gate->readFirst()) {
        case TypedStatementGate::Outcome::Refused:
            // Announced although nothing changed, here and on the other early returns, so that a
            // host which has already switched its own command reads the real value back.
            emit PropertyChanged(QStringLiteral("ShowGroupBy"));
            return;
        case TypedStatementGate::Outcome::Read:
            // The reload may itself change mShowGroupBy, since the statement just read brings its
            // own grouping. That is why the comparison with v has to come after this switch.
            showQueryNow();
            break;
        case TypedStatementGate::Outcome::None:
            break;
        }
        // The statement groups as asked already: nothing to change or write.
        if (v == mShowGroupBy) {
            emit PropertyChanged(QStringLiteral("ShowGroupBy"));
            return;
        }
        // Aggregates and conditions on the groups have no meaning without grouping: turning it
        // off is refused in words rather than made into bare columns and conditions on rows.
        if (!v) {
            // The rows whose "Count" or "Expression" this pane filled in itself are handed over,
            // so that they can be told from aggregates that belong to the statement.
            if (const QString refusal = mDelvane->Grid()->groupingOffRefusal(countsFilledRows()); !refusal.isEmpty()) {
                designer::say(refusal, vb::Exclamation);
                emit PropertyChanged(QStringLiteral("ShowGroupBy"));
                return;
            }
        } else {
            // A row the statement cannot be grouped by whole is refused in words naming it.
            std::vector<GroupingRow> rows;
            // Rows with a grouping text or tag are left out because ApplyShowGroupBy keeps them as
            // they are. The rest are the ones it would have to fill, so they are the ones judged.
            for (int r = 1; r <= RowCount(); ++r)
                if (text(r, "group_by").isEmpty() && grdPane->Rows()->Item(r)->TagVariant(Variant(col("group_by"))).toString().isEmpty())
                    rows.push_back(groupingRow(r));
            if (const QString refusal = groupingOnRefusal(mDelvane, rows); !refusal.isEmpty()) {
                designer::say(refusal, vb::Exclamation);
                emit PropertyChanged(QStringLiteral("ShowGroupBy"));
                return;
            }
        }
    }
    applyGrouping(v);
}

// The flag is set before the cells are filled because ApplyShowGroupBy works from it, and the
// query is written last, from the filled cells. While the grid is being loaded from the model,
// RefreshSQL does nothing.
void dvGridPane::applyGrouping(bool v)
{
    ensureFresh();
    mShowGroupBy = v;
    emit PropertyChanged(QStringLiteral("ShowGroupBy"));
    ApplyShowGroupBy();
    if (mDelvane)
        RefreshSQL();
}

void dvGridPane::setFont(const QFont &font)
{
    mFont = font;
    // From here on WriteProperties hands the font to the bag. ReadProperties also comes through
    // this method, so a pane that has been read counts as having a font set.
    mFontSet = true;
    QWidget::setFont(font);
    grdPane->setFont(font);
    fitSortTypeColumn();
    emit PropertyChanged(QStringLiteral("Font"));
}

// Measures the longest item in the grid's font and widens the column if it falls short; it does
// not narrow one the user has widened. With a longest item of 55 pixels and a button of 255 twips,
// (55 + 14 + 17) * 15 gives 1290, so a column of 1200 grows to 1290.
void dvGridPane::fitSortTypeColumn()
{
    const auto column = grdPane->Columns()->Item(Variant("sort_type"));
    const QFontMetrics metrics(grdPane->Font());
    int longest = 0;
    for (const char *item : {"Ascending", "Descending", "Unsorted"})
        longest = std::max(longest, metrics.horizontalAdvance(QLatin1String(item)));
    // The button size comes in twips and is divided by 15 to join the pixel sums; the total is
    // then turned back into twips.
    float button = 0;
    GetScrollBarSize(&button, nullptr);
    // The editor's inset in the cell and the text box's own margins, in pixels.
    const int margins = 14;
    const float needed = (static_cast<float>(longest + margins) + button / 15) * 15;
    if (column->Width() < needed)
        column->setWidth(needed);
}

// Turns the "#n#" markers into captions through the bound designer, so it has to run again after
// binding; setDelvane, resizeEvent and showEvent call it.
void dvGridPane::ApplyColumnCaptions()
{
    const struct { const char *key, *caption; } captions[] = {
        {"column", "#0#"}, {"alias", "#1#"}, {"table", "#2#"}, {"output", "#8#"}, {"sort_type", "#3#"},
        {"sort_order", "#4#"}, {"group_by", "#5#"}, {"criteria", "#6#"},
    };
    for (const auto &c : captions)
        grdPane->Columns()->Item(Variant(c.key))->setCaption(TranslateCaption(QString::fromLatin1(c.caption), mDelvane));
    const QString orCaption = TranslateCaption(QStringLiteral("#7#"), mDelvane);
    // Columns to the right of "criteria" share the one caption, including those that pullFromModel
    // adds beyond the fixed set.
    for (int j = col("criteria") + 1; j <= ColumnCount(); ++j)
        grdPane->Columns()->Item(j)->setCaption(orCaption);
}

// Shows or hides the "group_by" column and fills or clears its cells to match mShowGroupBy. It
// changes the pane alone; a caller that wants the query to follow calls RefreshSQL afterwards, as
// applyGrouping does.
void dvGridPane::ApplyShowGroupBy()
{
    const auto groupBy = grdPane->Columns()->Item(Variant("group_by"));
    QString fillText;
    Variant fillTag;
    if (mShowGroupBy) {
        groupBy->setWidth(mGroupByWidth > 0 ? mGroupByWidth : 1200);
        fillText = QStringLiteral("Group By");
        fillTag = Variant(QStringLiteral("GROUP BY"));
    } else {
        // The width is remembered only while the column is visible. Turning grouping off a second
        // time would otherwise store 0 and lose the width the user chose.
        if (groupBy->Width() > 0)
            mGroupByWidth = groupBy->Width();
        groupBy->setWidth(0);
        mCountsFilled.clear();
    }
    const int g = groupBy->Index();
    const int count = RowCount();
    for (int r = 1; r <= count; ++r) {
        const QString column = text(r, "column");
        auto row = grdPane->Rows()->Item(r);
        // Turning grouping on keeps what a row has already: its aggregate, expression or WHERE.
        if (mShowGroupBy && (!text(r, "group_by").isEmpty() || !row->TagVariant(Variant(g)).toString().isEmpty()))
            continue;
        if (mShowGroupBy && !column.isEmpty()) {
            // Each row as its expression asks: a key, a total or constant, a condition on rows.
            const GroupByCell filled = groupByCellOn(mDelvane, groupingRow(r));
            // The cell carries two values: the text the user sees and the tag by which code tells
            // the kinds of row apart. They must be written together.
            setCell(r, "group_by", Variant(filled.text));
            row->setTagVariant(Variant(g), Variant(filled.tag));
            // Remembered so that turning grouping off can take these fillings back instead of
            // being refused because of them.
            if (filled.tag == QLatin1String("COUNT") || filled.tag == QLatin1String("EXPRESSION"))
                mCountsFilled.push_back(row);
        } else if (!column.isEmpty()) {
            // Rows with a column get here only when grouping is off; fillText and fillTag are then
            // still empty, so both the cell and its tag are cleared. Rows without a column are
            // left alone.
            setCell(r, "group_by", Variant(fillText));
            row->setTagVariant(Variant(g), fillTag);
        }
    }
}

// Gives the present positions of the rows the pane filled itself. The rows are held as objects
// because positions shift when others are inserted or removed. One whose tag has since become
// something else, such as a sum, is left out.
std::vector<int> dvGridPane::countsFilledRows()
{
    std::vector<int> rows;
    std::erase_if(mCountsFilled, [](const std::weak_ptr<qfGridRow> &row) { return row.expired(); });
    for (const auto &filled : mCountsFilled)
        if (const auto row = filled.lock()) {
            const QString tag = row->TagVariant(Variant(col("group_by"))).toString();
            if (tag == QLatin1String("COUNT") || tag == QLatin1String("EXPRESSION"))
                rows.push_back(row->Index());
        }
    return rows;
}

// Reduces a row to what the grouping rules ask of it: its column and table, and whether it is
// output, sorted or filtered.
GroupingRow dvGridPane::groupingRow(int r) const
{
    GroupingRow row;
    row.column = text(r, "column");
    row.table = text(r, "table");
    const Variant output = cell(r, "output");
    try {
        row.output = !paneCellEmpty(output) && !output.isNull() && output.toBool();
    } catch (const ComError &) {
        // An output cell whose content cannot be read as a yes or no counts as not output, rather
        // than stopping the whole check.
        row.output = false;
    }
    const Variant order = cell(r, "sort_order");
    // Sorting needs both a sort type and a numeric order of at least 1; an order of 0, a blank or
    // a word does not count.
    row.sorted = !text(r, "sort_type").isEmpty() && !paneCellEmpty(order) && order.isNumeric() && order.toDouble() >= 1;
    // Any condition cell from "criteria" to the last column is enough; one holding nothing but
    // spaces does not count.
    for (int c = col("criteria"); c >= 1 && c <= ColumnCount() && !row.filtered; ++c)
        row.filtered = !grdPane->Rows()->Item(r)->Value(Variant(c)).toString().trimmed().isEmpty();
    return row;
}

// Drops the given row together with entries whose row is gone. The weak pointers matter: a new row
// may be created at the address of a deleted one, and a plain pointer would then match the wrong
// row.
void dvGridPane::forgetCountFilled(const qfGridRow *row)
{
    std::erase_if(mCountsFilled, [row](const std::weak_ptr<qfGridRow> &filled) {
        const auto held = filled.lock();
        return !held || held.get() == row;
    });
}

void dvGridPane::RefreshTableList()
{
    if (!mDelvane)
        return;
    ensureFresh();
    qfGridComboItems *items = grdPane->Columns()->Item(Variant("table"))->ComboItems();
    items->Clear();
    for (const dvEntity *e : *mDelvane->Entities())
        items->Add(Variant(e->Caption()), Variant(e->Caption()));
}

void dvGridPane::RefreshTables()
{
    // A query being loaded adds its tables one by one: the list is made once, at the end.
    if (!mDelvane || mDelvane->LoadingQuery())
        return;
    RefreshTableList();
    int r = 1;
    // The position moves on only when a row is kept, since a removal brings the next row into the
    // same place. If rows 2 and 3 both name a missing table, removing row 2 makes the old row 3
    // the new row 2, which is tested next. Rows without a table stay.
    while (r <= RowCount()) {
        const QString table = text(r, "table");
        if (!table.isEmpty() && !mDelvane->Entities()->Item(Variant(table)))
            grdPane->Rows()->Remove(Variant(r));
        else
            ++r;
    }
}

// One more than the greatest order in use; gaps are not filled, so orders 1 and 4 give 5.
// Fractions are rounded first, halves to the even number, so 2.5 alone gives 3. With no order
// above 0 the answer is 1.
int dvGridPane::NextSortOrder()
{
    double greatest = 0;
    for (int r = 1; r <= RowCount(); ++r) {
        const double v = LeadingNumber(text(r, "sort_order"));
        if (v > greatest)
            greatest = std::nearbyint(v);
    }
    return greatest > 0 ? static_cast<int>(greatest) + 1 : 1;
}

void dvGridPane::RefreshSQL()
{
    // During a load the grid is only partly filled, and writing it back would overwrite the model
    // with a mixture of old and new cells.
    if (!mDelvane || mSyncing)
        return;
    // The model must hold the pane's cells before the signal goes out, because the SQL is written
    // from the model and not from the grid.
    pushToModel();
    emit mDelvane->RefreshSQL();
}

void dvGridPane::showQueryNow()
{
    // Marking the model as changed forces the reload even if no change was signalled. If a load or
    // push is under way, the mark stays for the next ensureFresh.
    mModelDirty = true;
    ensureFresh();
}

void dvGridPane::readTypedStatement()
{
    if (!mDelvane || mSyncing)
        return;
    // A statement the designer cannot show is said when a change of the grid would need it.
    QString refusal;
    // Only a statement read just now calls for a reload. When there is none, or it is refused, the
    // grid keeps its contents and the refusal text is dropped.
    if (mDelvane->typedStatementGate()->readFirst(&refusal) != TypedStatementGate::Outcome::Read)
        return;
    mModelDirty = true;
    ensureFresh();
}

bool dvGridPane::typedStatementAllowsChange(bool madeAlready)
{
    if (!mDelvane || mSyncing)
        return true;
    QString refusal;
    switch (mDelvane->typedStatementGate()->readFirst(&refusal)) {
    case TypedStatementGate::Outcome::None:
        return true;
    case TypedStatementGate::Outcome::Read:
        // When the change is still to come, the grid is reloaded and the change may go ahead. Rows
        // can move or disappear in that reload, so positions a caller took beforehand may no
        // longer mean the same cells.
        if (!madeAlready) {
            mModelDirty = true;
            ensureFresh();
            return true;
        }
        // The change was made on a grid showing the former query, while the model now holds the
        // statement just read. It cannot be carried over, so it is given up and explained.
        refusal = dvSQLPane::kTypedStatementReadFirst;
        break;
    case TypedStatementGate::Outcome::Refused:
        break;
    }
    // The grid shows the designer's query again, without the change, then says why.
    pullFromModel();
    designer::say(refusal, vb::Exclamation);
    return false;
}

// The cell is noted by its row object, so the note still fits after rows above are inserted or
// removed. Several changes to one cell leave a single note.
void dvGridPane::noteEdit(int Row, int Column)
{
    const auto row = grdPane->Rows()->Item(Row);
    for (const EditedCell &edited : mEditedCells)
        if (edited.column == Column && edited.row.lock() == row)
            return;
    mEditedCells.push_back({row, Column});
}

// The note is used up by the answer, so a second call for the same edit gives false and the edit
// is not processed twice. Notes of deleted rows are cleared on the way.
bool dvGridPane::takeEdit(int Row, int Column)
{
    const auto row = grdPane->Rows()->Item(Row);
    bool found = false;
    std::erase_if(mEditedCells, [&](const EditedCell &edited) {
        const bool match = edited.column == Column && edited.row.lock() == row;
        found = found || match;
        return match || edited.row.expired();
    });
    return found;
}

// Keeps the row of one column in step with its tick. Unless AlwaysAdd is set, the first row with
// that table and column is updated; a ticked column without such a row gets one. The diagram item
// and the query are brought in line at the end.
void dvGridPane::ColumnChecked(const QString &ColumnName, bool Checked, const QString &TableName, bool AlwaysAdd,
                               const Variant &Before, int *RowIndex)
{
    ensureFresh();
    bool found = false;
    if (!AlwaysAdd) {
        const int count = RowCount();
        for (int r = 1; r <= count && !found; ++r) {
            if (text(r, "table") != TableName || text(r, "column") != ColumnName)
                continue;
            found = true;
            setCell(r, "output", Variant(Checked));
            if (!Checked) {
                bool holds = false;
                const int groupBy = col("group_by");
                // An unticked row stays if something to the right of "output" still uses it, such
                // as a sort type or a condition. "group_by" is passed over because grouping fills
                // it without the user asking. An alias stands to the left, so it does not keep the
                // row.
                for (int c = col("output") + 1; c <= ColumnCount() && !holds; ++c)
                    if (c != groupBy && !paneCellEmpty(grdPane->Rows()->Item(r)->Value(Variant(c))))
                        holds = true;
                if (holds) {
                    if (RowIndex)
                        *RowIndex = r;
                } else {
                    // RowIndex is left untouched when the row is removed, so a caller should give
                    // it a starting value. The loop ends after this pass because found is set, so
                    // the outdated count does no harm.
                    grdPane->Rows()->Remove(Variant(r));
                }
            }
        }
    }
    if (Checked && !found) {
        int row = 0;
        // Without a given place, the first row with neither table nor column is used before a new
        // one is added. With Before given, the row is inserted at that place even if blank rows
        // exist.
        if (Before.isEmpty())
            for (int r = 1; r <= RowCount() && row == 0; ++r)
                if (text(r, "table").isEmpty() && text(r, "column").isEmpty())
                    row = r;
        if (row == 0)
            row = grdPane->Rows()->Add({}, Variant(), Before)->Index();
        setCell(row, "table", Variant(TableName));
        setCell(row, "column", Variant(ColumnName));
        setCell(row, "output", Variant(true));
        if (mShowGroupBy) {
            // "*" stands for whole rows and cannot be a grouping key, so it is counted instead. A
            // count filled in here is remembered, so that turning grouping off can take it back.
            const bool star = ColumnName == QLatin1String("*");
            if (text(row, "group_by").isEmpty()) {
                setCell(row, "group_by", Variant(star ? QStringLiteral("Count") : QStringLiteral("Group By")));
                if (star)
                    mCountsFilled.push_back(grdPane->Rows()->Item(row));
            }
            grdPane->Rows()->Item(row)->setTagVariant(Variant(col("group_by")),
                                                      Variant(star ? QStringLiteral("COUNT") : QStringLiteral("GROUP BY")));
        }
        if (RowIndex)
            *RowIndex = row;
        // Keeps a blank row below the last filled one, ready for the next entry.
        if (row == RowCount())
            grdPane->Rows()->Add();
    }
    if (mDelvane) {
        if (dvEntity *table = mDelvane->Entities()->Item(Variant(TableName)))
            if (dvEntityItem *item = table->Items()->Item(Variant(ColumnName)))
                item->setChecked(Checked);
    }
    RefreshSQL();
}

// ---- properties and window events ----

void dvGridPane::InitProperties()
{
    mDateFormat = kPaneDefaultDateFormat;
    mShowGroupBy = false;
}

void dvGridPane::ReadProperties(const PropertyBag &bag)
{
    mDateFormat = bag.ReadProperty(QStringLiteral("DateFormat"), kPaneDefaultDateFormat).toString();
    mDateFormatStyle = bag.ReadProperty(QStringLiteral("DateFormatStyle"), 0).toInt();
    // A bag without this entry turns grouping on, although InitProperties starts a new pane with
    // it off. The fields are set directly, so neither the typed statement nor the refusals of
    // setShowGroupBy come into play.
    mShowGroupBy = bag.ReadProperty(QStringLiteral("ShowGroupBy"), true).toBool();
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"));
    setFont(font.isValid() && font.canConvert<QFont>() ? font.value<QFont>() : QApplication::font());
    ApplyShowGroupBy();
}

void dvGridPane::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("DateFormat"), mDateFormat, kPaneDefaultDateFormat);
    bag.WriteProperty(QStringLiteral("DateFormatStyle"), mDateFormatStyle);
    bag.WriteProperty(QStringLiteral("ShowGroupBy"), mShowGroupBy);
    if (mFontSet)
        bag.WriteProperty(QStringLiteral("Font"), mFont, QApplication::font());
}

void dvGridPane::resizeEvent(QResizeEvent *)
{
    ApplyColumnCaptions();
    grdPane->setGeometry(rect());
    grdPane->Refresh();
}

void dvGridPane::showEvent(QShowEvent *)
{
    mShown = true;
    ApplyColumnCaptions();
    grdPane->Refresh();
}

void dvGridPane::hideEvent(QHideEvent *)
{
    mShown = false;
    // The hook is removed only if it serves this grid; one held by another pane's grid is left in
    // place.
    if (hookedGrid() == grdPane)
        RemoveGridKeyHook();
}

void dvGridPane::focusInEvent(QFocusEvent *)
{
    if (mShown)
        grdPane->SetFocus();
}

// ---- binding and the designer's query grid ----

void dvGridPane::setDelvane(dvDelvane *designer)
{
    if (designer == mDelvane)
        return;
    // The former designer is kept in a QPointer because it is used again after mDelvane has
    // changed, and would read as null if it were destroyed meanwhile.
    const QPointer<dvDelvane> former = mDelvane;
    if (former) {
        former->Grid()->disconnect(this);
        former->Entities()->disconnect(this);
    }
    // Set before either designer is told, so that a call coming back with the same designer stops
    // at the first test instead of going round again.
    mDelvane = designer;
    // The designer's GridPane follows, so a host may bind from either side.
    if (former && former->GridPane() == this)
        former->setGridPane(nullptr);
    if (!designer)
        return;
    if (designer->GridPane() != this)
        designer->setGridPane(this);
    QueryGrid *model = designer->Grid();
    connect(model, &QueryGrid::Changed, this, &dvGridPane::modelChanged);
    // Tables that come, go or change their caption change the "table" list and its rows.
    connect(designer->Entities(), &dvEntities::EntityAdd, this, [this](QString &) { RefreshTables(); });
    connect(designer->Entities(), &dvEntities::EntityRemove, this, [this](QString &) { RefreshTables(); });
    connect(designer->Entities(), &dvEntities::CaptionChanged, this, [this](const QString &, const QString &) {
        RefreshTables();
    });
    // The pane's own settings go to the designer; the designer's rows come to the pane.
    mPushing = true;
    model->setDateFormat(mDateFormat);
    model->setDateFormatStyle(mDateFormatStyle);
    if (model->ShowGroupBy() != mShowGroupBy)
        model->setGrouping(mShowGroupBy);
    mPushing = false;
    // Whatever rows the pane held before binding are replaced by the designer's.
    pullFromModel();
    ApplyColumnCaptions();
    RefreshTables();
}

void dvGridPane::modelChanged()
{
    if (mPushing || mSyncing)
        return;
    if (!mModelDirty) {
        mModelDirty = true;
        // However many cells change in one go, a single reload is queued for when control returns
        // to the event loop. A method that needs the cells sooner calls ensureFresh itself, and
        // the timer then finds nothing to do.
        QTimer::singleShot(0, this, [this] { ensureFresh(); });
    }
}

// Called before cells are read or changed, so that a waiting model change is not missed or
// overwritten. It holds back during a push, when the pane is the source and a reload would undo
// what is being sent.
void dvGridPane::ensureFresh()
{
    if (mModelDirty && mDelvane && !mSyncing && !mPushing)
        pullFromModel();
}

// Loads settings, columns, rows, cell values and tags from the model into the grid, then brings
// the diagram's ticks in line. The pane's own cells are overwritten, so changes worth keeping must
// have been pushed first.
void dvGridPane::pullFromModel()
{
    mModelDirty = false;
    if (!mDelvane)
        return;
    // The model's cells replace the pane's, refused texts and edits not yet processed among them.
    mRefusedCells.clear();
    mEditedCells.clear();
    mCountsFilled.clear();
    QueryGrid *model = mDelvane->Grid();
    const bool showedGroupBy = mShowGroupBy;
    mSyncing = true;
    // The former redraw setting is put back rather than simply turned on, on the failing path too,
    // so a caller that had already stopped drawing keeps it stopped.
    const bool redraw = grdPane->AutoRedraw();
    grdPane->setAutoRedraw(false);
    try {
        mDateFormat = model->DateFormat();
        mDateFormatStyle = model->DateFormatStyle();
        if (model->ShowGroupBy() != mShowGroupBy) {
            mShowGroupBy = model->ShowGroupBy();
            const auto groupBy = grdPane->Columns()->Item(Variant("group_by"));
            if (mShowGroupBy) {
                groupBy->setWidth(mGroupByWidth > 0 ? mGroupByWidth : 1200);
            } else {
                mGroupByWidth = groupBy->Width();
                groupBy->setWidth(0);
            }
        }
        // Missing columns are added but surplus ones in the pane are not removed, which is why the
        // copy below stops at the smaller of the two counts.
        for (int c = ColumnCount() + 1; c <= model->ColumnCount(); ++c) {
            const QueryGrid::Column &mc = model->column(c);
            auto column = grdPane->Columns()->Add(Variant(TranslateCaption(mc.caption, mDelvane)),
                                                  mc.key.isEmpty() ? Variant() : Variant(mc.key));
            column->setWidth(static_cast<float>(mc.width));
            column->setStyle(mc.style);
        }
        // Rows are kept as objects where they exist, so the current cell stays valid.
        qfGridRows *rows = grdPane->Rows();
        // Surplus rows go from the end, so the row objects before them survive and keep their
        // positions.
        while (rows->Count() > model->RowCount())
            rows->Remove(Variant(rows->Count()));
        while (rows->Count() < model->RowCount())
            rows->Add();
        const int columns = std::min(ColumnCount(), model->ColumnCount());
        for (int r = 1; r <= model->RowCount(); ++r) {
            auto row = rows->Item(r);
            for (int c = 1; c <= columns; ++c) {
                row->setValue(Variant(c), model->Value(r, Variant(c)));
                row->setTagVariant(Variant(c), model->TagVariant(r, Variant(c)));
            }
        }
    } catch (...) {
        mSyncing = false;
        grdPane->setAutoRedraw(redraw);
        throw;
    }
    mSyncing = false;
    grdPane->setAutoRedraw(redraw);
    showOutputOnDiagram();
    // A statement read into the model may group or stop grouping: the host's Group By command
    // follows the pane.
    if (mShowGroupBy != showedGroupBy)
        emit PropertyChanged(QStringLiteral("ShowGroupBy"));
}

// Needs a bound designer, which pullFromModel has checked. Names are compared in lower case, so a
// row for "orders" and "id" ticks the item "ID" of the table "Orders".
void dvGridPane::showOutputOnDiagram()
{
    QSet<QPair<QString, QString>> output;
    for (int r = 1; r <= RowCount(); ++r) {
        const Variant shown = cell(r, "output");
        if (!paneCellEmpty(shown) && shown.toBool())
            output.insert({text(r, "table").toLower(), text(r, "column").toLower()});
    }
    for (dvEntity *table : *mDelvane->Entities())
        for (dvEntityItem *item : *table->Items()) {
            const bool ticked = output.contains({table->Caption().toLower(), item->Text().toLower()});
            // Items that already show the right tick are not touched, so a reload that changes
            // nothing sets nothing on the diagram.
            if (item->Checked() != ticked)
                item->setChecked(ticked);
        }
}

// Makes the model's settings, row count, cells and tags follow the pane. mPushing is true
// throughout, so the signals of these writes do not come back as a reload, and it is cleared on
// failure too; left set, it would shut out later model changes.
void dvGridPane::pushToModel()
{
    if (!mDelvane)
        return;
    QueryGrid *model = mDelvane->Grid();
    mPushing = true;
    try {
        model->setDateFormat(mDateFormat);
        model->setDateFormatStyle(mDateFormatStyle);
        if (model->ShowGroupBy() != mShowGroupBy)
            model->setGrouping(mShowGroupBy);
        for (int c = model->ColumnCount() + 1; c <= ColumnCount(); ++c) {
            const auto column = grdPane->Columns()->Item(c);
            model->AddColumn(column->Caption(), column->Key(), static_cast<int>(column->Width()), column->Style());
        }
        const int rows = RowCount();
        // The row counts are made equal before the copy, so each pane row has a model row at the
        // same position.
        while (model->RowCount() > rows)
            model->RemoveRow(model->RowCount());
        while (model->RowCount() < rows)
            model->AddRow();
        const int columns = std::min(ColumnCount(), model->ColumnCount());
        // Refusals of deleted rows go first, since the lookup below goes by a plain row address
        // that a newer row might share.
        std::erase_if(mRefusedCells, [](const RefusedCell &refused) { return refused.row.expired(); });
        for (int r = 1; r <= rows; ++r) {
            auto row = grdPane->Rows()->Item(r);
            for (int c = 1; c <= columns; ++c) {
                // A refused criteria text stays in the pane; the query keeps the accepted one.
                const RefusedCell *refused = mRefusedCells.empty() ? nullptr : refusedCell(row.get(), c);
                model->setValue(r, Variant(c), refused ? refused->accepted : row->Value(Variant(c)));
                model->setTagVariant(r, Variant(c), row->TagVariant(Variant(c)));
            }
        }
    } catch (...) {
        mPushing = false;
        throw;
    }
    mPushing = false;
}
