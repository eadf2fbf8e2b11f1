// How the grid pane answers its grid while the user edits: table box ticks follow "output",
// a typed "table.column" reference is completed when its edit ends, combo lists are rebuilt for
// each row, sort orders are renumbered once per edit, criteria are formatted by the column's
// data type, dropped table box columns become rows, and the SQL text follows every change.
#include "delvane/grid/dvGridPane.h"

#include "delvane/grid/frmExpressionBuilder.h"
#include "delvane/grid/frmExpressionZoom.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/model/modGeneralFunctions.h"
#include "delvane/sql/ParseCriteria.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "platform/com/ComError.h"
#include "delvane/diagram/DesignerMessage.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/Seams.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QPlainTextEdit>

#include <cmath>
#include <functional>

namespace {

bool editingCellEmpty(const Variant &v) { return v.isEmpty() || (v.isString() && v.toString().isEmpty()); }

short editingWholeNumber(const QString &text)
{
    const double v = std::nearbyint(LeadingNumber(text));
    return static_cast<short>(std::clamp(v, -32768.0, 32767.0));
}

bool editingUnsorted(const QString &text)
{
    return text.trimmed().isEmpty() || text.trimmed().compare(QLatin1String("UNSORTED"), Qt::CaseInsensitive) == 0;
}

} // namespace

void dvGridPane::connectHandlers()
{
    connect(grdPane, &qfGrid::OLEDragOver, this,
            [this](const QMimeData *d, int &effect, int, int, float x, float y, int) { grdPane_OLEDragOver(d, effect, x, y); });
    connect(grdPane, &qfGrid::OLEDragDrop, this,
            [this](const QMimeData *d, int &, int, int, float, float y) { grdPane_OLEDragDrop(d, y); });
    connect(grdPane, &qfGrid::AfterChange, this, &dvGridPane::grdPane_AfterChange);
    connect(grdPane, &qfGrid::BeforeChange, this, [this](int r, int c, bool &) { grdPane_BeforeChange(r, c); });
    connect(grdPane, &qfGrid::BeforeComboDropDown, this, &dvGridPane::grdPane_BeforeComboDropDown);
    connect(grdPane, &qfGrid::AfterEdit, this, &dvGridPane::AfterEditProcessing);
    connect(grdPane, &qfGrid::BeforeRowDelete, this, [this](int a, int b, bool &) { grdPane_BeforeRowDelete(a, b); });
    connect(grdPane, &qfGrid::AfterRowDelete, this, [this](int, int) {
        if (typedStatementAllowsChange(true))
            RefreshSQL();
    });
    connect(grdPane, &qfGrid::AfterRowMove, this, [this](int, int, int, int) {
        if (typedStatementAllowsChange(true))
            RefreshSQL();
    });
    connect(grdPane, &qfGrid::GotFocus, this, &dvGridPane::readTypedStatement);
}

void dvGridPane::grdPane_OLEDragOver(const QMimeData *, int &Effect, float X, float Y)
{
    int row = -1, column = -1;
    grdPane->GetRowColumnIndex(&row, &column, X, Y);
    if (column != 1 || row == -1)
        Effect = 0;
}

void dvGridPane::grdPane_OLEDragDrop(const QMimeData *Data, float Y)
{
    if (!mDelvane || !Data)
        return;
    int row = -1;
    grdPane->GetRowColumnIndex(&row, nullptr, 0, Y);
    const QStringList parts = Data->text().split(QLatin1Char('.'));
    QString caption, position;
    if (parts.size() > 2 && mDelvane->Properties()->Exists(QStringLiteral("SCHEMA_SEPARATOR"))) {
        caption = parts[0] + QLatin1Char('.') + parts[1];
        position = parts[2];
    } else if (parts.size() >= 2) {
        caption = parts[0];
        position = parts[1];
    }
    // Data that names no table box row of this designer is not a column: the drop is ignored.
    bool isNumber = false;
    const int index = position.trimmed().toInt(&isNumber);
    dvEntity *table = caption.isEmpty() ? nullptr : mDelvane->Entities()->Item(Variant(caption));
    dvEntityItem *item = table && isNumber ? table->Items()->Item(Variant(index)) : nullptr;
    if (!item || !typedStatementAllowsChange(false))
        return;
    ColumnChecked(item->Text(), true, table->Caption(), true, row > 0 ? Variant(row) : Variant());
    RefreshSQL();
}

void dvGridPane::syncOutputCheck(int Row)
{
    const QString table = text(Row, "table"), column = text(Row, "column");
    if (column.isEmpty())
        return;
    try {
        if (dvEntity *entity = mDelvane->Entities()->Item(Variant(table)))
            if (dvEntityItem *item = entity->Items()->Item(Variant(column)))
                item->setChecked(!editingCellEmpty(cell(Row, "output")) && cell(Row, "output").toBool());
    } catch (const ComError &) {
        // A row that names no table box column sets no check mark.
    }
}

void dvGridPane::grdPane_AfterChange(int Row, int Column)
{
    if (!mDelvane || mSyncing)
        return;
    if (mOwnWrites == 0)
        noteEdit(Row, Column);
    if (Column == col("output")) {
        if (mOwnWrites == 0 && !typedStatementAllowsChange(true))
            return;
        syncOutputCheck(Row);
        // The tick of a column being typed reaches the query with the text, when its edit ends.
        if (!mTickingTypedColumn)
            RefreshSQL();
    } else if (Column == col("column")) {
        bool untouched = true;
        auto row = grdPane->Rows()->Item(Row);
        for (int c = col("output"); c <= ColumnCount() && untouched; ++c)
            untouched = row->Value(Variant(c)).isEmpty();
        if (untouched) {
            const bool typing = mOwnWrites == 0;
            mTickingTypedColumn = typing;
            setCell(Row, "output", Variant(true));
            mTickingTypedColumn = false;
        }
    }
    if (Row == RowCount())
        grdPane->Rows()->Add();
}

void dvGridPane::grdPane_BeforeChange(int Row, int Column)
{
    if (mSyncing || Column != col("sort_order"))
        return;
    const auto row = grdPane->Rows()->Item(Row);
    mSortOrderBefore = editingWholeNumber(row->Value(Variant(Column)).toString());
    // A user's edit opens with the value before its first change; the pane's own writes and
    // further keystrokes of the same edit keep that value.
    if (mOwnWrites == 0 && mSortEditRow != row.get()) {
        mSortEditRow = row.get();
        mSortEditBefore = mSortOrderBefore;
    }
}

void dvGridPane::grdPane_BeforeComboDropDown(int Row, int Column)
{
    if (!mDelvane || mSyncing)
        return;
    qfGridComboItems *items = grdPane->Columns()->Item(Column)->ComboItems();
    const QString column = text(Row, "column");
    if (Column == col("column")) {
        items->Clear();
        if (dvEntity *table = mDelvane->Entities()->Item(Variant(text(Row, "table")))) {
            for (const dvEntityItem *item : *table->Items())
                items->Add(Variant(item->Text()));
        } else {
            for (const dvEntity *table : *mDelvane->Entities())
                for (const dvEntityItem *item : *table->Items())
                    items->Add(Variant(table->Caption() + QLatin1Char('.') + item->Text()));
        }
    } else if (Column == col("group_by")) {
        items->Clear();
        if (column == QLatin1String("*")) {
            items->Add(Variant("Count"), Variant("Count"))->setTag(QStringLiteral("COUNT(@field)"));
            return;
        }
        dvDBFunctions *functions = mDelvane->DBFunctions();
        for (int i = 1; i <= functions->Count(); ++i) {
            const dvDBFunction *f = functions->Item(Variant(i));
            if (f->Flags & dvDBFunction::GroupByChoice)
                items->Add(Variant(f->ShortDescription), Variant(f->Name))->setTag(f->Syntax);
        }
    } else if (Column == col("sort_order")) {
        items->Clear();
        if (column.isEmpty() || column == QLatin1String("*"))
            return;
        items->Add(Variant("1"));
        for (int r = 1; r <= RowCount(); ++r)
            if (!editingCellEmpty(cell(r, "sort_order")))
                items->Add(Variant(QString::number(items->Count() + 1)));
        if (!editingCellEmpty(cell(Row, "sort_order")))
            items->Item(Variant(items->Count()))->setText(QStringLiteral("Unsorted"));
    } else if (Column == col("sort_type")) {
        items->Clear();
        if (column.isEmpty() || column == QLatin1String("*"))
            return;
        for (const char *t : {"Ascending", "Descending", "Unsorted"})
            items->Add(Variant(t));
    }
}

void dvGridPane::grdPane_BeforeRowDelete(int RowStart, int RowEnd)
{
    if (!mDelvane || mSyncing)
        return;
    for (int r = RowStart; r <= RowEnd; ++r) {
        try {
            const Variant output = cell(r, "output");
            if (editingCellEmpty(output) || !output.toBool())
                continue;
            if (dvEntity *table = mDelvane->Entities()->Item(Variant(text(r, "table"))))
                if (dvEntityItem *item = table->Items()->Item(Variant(text(r, "column"))))
                    item->setChecked(false);
        } catch (const ComError &) {
            // A row whose table or column the diagram no longer holds has no check mark to clear.
        }
    }
}

// ---- the after-edit processing ----

void dvGridPane::completeColumnReference(int Row)
{
    if (!text(Row, "table").isEmpty())
        return;
    const QString typed = text(Row, "column");
    dvCriteriaParser parser(mDelvane);
    if (typed.isEmpty() || !parser.ResolveColumnReference(typed, false))
        return;
    const QStringList parts = parser.DVSplit(typed, QStringLiteral("."));
    if (parts.size() == 2) {
        setCell(Row, "table", Variant(parts[0]));
        setCell(Row, "column", Variant(parts[1]));
    } else if (parts.size() == 3) {
        setCell(Row, "table", Variant(parts[0] + QLatin1Char('.') + parts[1]));
        setCell(Row, "column", Variant(parts[2]));
    } else if (parts.size() == 1 && typed != QLatin1String("*")) {
        // A bare name is the column of the one table of the diagram that has it; a name that
        // several tables have stays as typed, for the database to say which it reads.
        const dvEntity *owner = nullptr;
        const dvEntityItem *column = nullptr;
        for (const dvEntity *entity : *mDelvane->Entities()) {
            if (const dvEntityItem *item = entity->Items()->Item(Variant(typed))) {
                if (owner)
                    return;
                owner = entity;
                column = item;
            }
        }
        if (!owner)
            return;
        setCell(Row, "table", Variant(owner->Caption()));
        setCell(Row, "column", Variant(column->Text()));
    } else {
        return;
    }
    // The output the typing set before the table was known reaches the table box now.
    if (!editingCellEmpty(cell(Row, "output")) && cell(Row, "output").toBool())
        syncOutputCheck(Row);
}

QString dvGridPane::columnRefusal(int Row, const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty() || name == QLatin1String("*"))
        return QString();
    const QString table = text(Row, "table");
    if (!table.isEmpty()) {
        // A table not on the diagram is the table cell's own refusal.
        const dvEntity *entity = mDelvane->Entities()->Item(Variant(table));
        if (!entity || entity->Items()->Item(Variant(name)))
            return QString();
        return QStringLiteral("\"%1\" is not a column of %2.").arg(name, table);
    }
    dvCriteriaParser parser(mDelvane);
    if (parser.ResolveColumnReference(name, false))
        return QString();
    // One word that names no column of the query's tables and no word of the designer's lists.
    static const QRegularExpression oneName(QStringLiteral("^(?:[\\p{L}_][\\p{L}\\p{N}_$#@]*|\"[^\"]*\"|\\[[^\\]]*\\]|`[^`]*`)$"));
    if (oneName.match(name).hasMatch()) {
        if (mDelvane->DBKeywords()->Contains(name) || mDelvane->DBFunctions()->FindByName(name))
            return QString();
        return QStringLiteral("\"%1\" is not a column of a table of the query.").arg(name);
    }
    try {
        parser.ParseExpression(name);
    } catch (const ComError &e) {
        return e.description();
    }
    return QString();
}

bool dvGridPane::columnEdited(int Row, int Column)
{
    const auto row = grdPane->Rows()->Item(Row);
    const QString typed = text(Row, "column");
    if (const RefusedCell *refused = refusedCell(row.get(), Column); refused && refused->typed == typed)
        return true;
    if (const QString refusal = columnRefusal(Row, typed); !refusal.isEmpty()) {
        refuseCell(Row, Column, typed, refusal);
        return true;
    }
    forgetRefusal(row.get(), Column);
    completeColumnReference(Row);
    return false;
}

void dvGridPane::sortOrderEdited(int Row)
{
    const auto row = grdPane->Rows()->Item(Row);
    // Runs for a cell the user changed since its last processing, once; never for a cell that
    // did not change (the grid also ends edits when it merely loses the focus).
    if (mSortEditRow != row.get())
        return;
    mSortEditRow = nullptr;
    const QString now = text(Row, "sort_order");
    const short New = editingWholeNumber(now);
    const short Old = mSortEditBefore;
    ++mOwnWrites;
    struct Guard { int &n; ~Guard() { --n; } } guard{mOwnWrites};
    if (editingUnsorted(now)) {
        setCell(Row, "sort_order", Variant());
        setCell(Row, "sort_type", Variant());
        if (Old > 0)
            for (int r = 1; r <= RowCount(); ++r) {
                const Variant v = cell(r, "sort_order");
                if (!v.isEmpty() && editingWholeNumber(v.toString()) > Old)
                    setCell(r, "sort_order", Variant(editingWholeNumber(v.toString()) - 1));
            }
        return;
    }
    if (New != Old) {
        for (int r = 1; r <= RowCount(); ++r) {
            if (r == Row)
                continue;
            const QString other = text(r, "sort_order");
            if (other.trimmed().isEmpty() || editingWholeNumber(other) != New)
                continue;
            setCell(r, "sort_order", Variant(Old != 0 ? static_cast<int>(Old) : NextSortOrder()));
            break;
        }
    }
    if (text(Row, "sort_type").isEmpty())
        setCell(Row, "sort_type", Variant(QStringLiteral("Ascending")));
}

void dvGridPane::sortTypeEdited(int Row)
{
    ++mOwnWrites;
    struct Guard { int &n; ~Guard() { --n; } } guard{mOwnWrites};
    if (editingUnsorted(text(Row, "sort_type"))) {
        setCell(Row, "sort_order", Variant());
        setCell(Row, "sort_type", Variant());
    } else if (editingCellEmpty(cell(Row, "sort_order"))) {
        setCell(Row, "sort_order", Variant(NextSortOrder()));
    }
}

void dvGridPane::groupByEdited(int Row)
{
    auto row = grdPane->Rows()->Item(Row);
    forgetCountFilled(row.get());
    const int g = col("group_by");
    const Variant tag = row->TagVariant(Variant(g));
    if (tag.isEmpty() || !tag.isNumeric())
        return;
    const int index = tag.toLong();
    if (index == -1) {
        row->setTagVariant(Variant(g), Variant());
        return;
    }
    qfGridComboItems *items = grdPane->Columns()->Item(g)->ComboItems();
    row->setTagVariant(Variant(g), Variant(items->Item(Variant(index + 1))->Key()));
}

void dvGridPane::setCellAt(int row, int column, const Variant &value)
{
    ++mOwnWrites;
    struct Guard { int &n; ~Guard() { --n; } } guard{mOwnWrites};
    grdPane->Rows()->Item(row)->setValue(Variant(column), value);
}

dvGridPane::RefusedCell *dvGridPane::refusedCell(const qfGridRow *row, int column)
{
    for (RefusedCell &refused : mRefusedCells)
        if (refused.column == column && refused.row.lock().get() == row)
            return &refused;
    return nullptr;
}

void dvGridPane::forgetRefusal(const qfGridRow *row, int column)
{
    std::erase_if(mRefusedCells, [&](const RefusedCell &refused) {
        return refused.row.expired() || (refused.column == column && refused.row.lock().get() == row);
    });
}

void dvGridPane::refuseCell(int Row, int Column, const QString &typed, const QString &message)
{
    const auto row = grdPane->Rows()->Item(Row);
    // The condition in force is the designer's, which the pane last gave it; a second refusal of
    // the same cell keeps the one accepted before the first.
    if (RefusedCell *before = refusedCell(row.get(), Column)) {
        before->typed = typed;
    } else {
        const QueryGrid *model = mDelvane->Grid();
        const Variant accepted =
            Row <= model->RowCount() && Column <= model->ColumnCount() ? model->Value(Row, Variant(Column)) : Variant();
        mRefusedCells.push_back({row, Column, typed, accepted});
    }
    // Noted before the box opens: the edit the box's focus change ends again finds the text
    // already refused and raises no second box.
    designer::say(message, vb::Critical);
    grdPane->GotoRowCol(Variant(Row), Variant(Column));
}

bool dvGridPane::criteriaEdited(int Row, int Column)
{
    const auto row = grdPane->Rows()->Item(Row);
    const QString table = text(Row, "table"), column = text(Row, "column");
    const QString typed = row->Value(Variant(Column)).toString();
    const QString groupBy = row->TagVariant(Variant(col("group_by"))).toString();
    // Formatting needs the SQL pane; without one the cell keeps the text as typed.
    if (!hasSqlPane())
        return false;
    // A refused text not changed since is not read (nor refused) again.
    if (const RefusedCell *refused = refusedCell(row.get(), Column); refused && refused->typed == typed)
        return true;
    auto accept = [&](const QString &condition) {
        forgetRefusal(row.get(), Column);
        setCellAt(Row, Column, Variant(condition));
        setSharedCondition(Row, Column, condition);
    };
    dvEntity *entity = mDelvane->Entities()->Item(Variant(table));
    dvEntityItem *item = entity && !column.isEmpty() ? entity->Items()->Item(Variant(column)) : nullptr;
    if (!item || typed.trimmed().isEmpty() || column == QLatin1String("*")) {
        try {
            accept(ParseCriteria(mDelvane, typed, -1, QString(), QString(), QString(), QString(), groupBy));
        } catch (const ComError &e) {
            refuseCell(Row, Column, typed, e.description());
        }
        return false;
    }
    int dataType = 0;
    bool isLong = false;
    dvProperties *properties = item->Properties();
    if (properties->Exists(QStringLiteral("data_type")))
        dataType = properties->Item(Variant("data_type"))->Value().toLong();
    if (properties->Exists(QStringLiteral("is_long")))
        isLong = properties->Item(Variant("is_long"))->Value().toBool();
    QString prefix, suffix;
    if (const dvDataType *type = mDelvane->DataTypes()->FindByIndicatorLong(dataType, isLong)) {
        prefix = type->PrefixLetters;
        suffix = type->SuffixLetters;
    }
    QString expression = typed, tableName = table, fieldName = column;
    int r = Row, c = Column;
    bool cancel = false;
    emit AfterEditExpressionFormat(r, c, tableName, fieldName, dataType, isLong, prefix, suffix, expression, cancel);
    if (cancel)
        return false;
    try {
        accept(ParseCriteria(mDelvane, expression, dataType, prefix, suffix, QString(), QString(), groupBy));
    } catch (const ComError &e) {
        refuseCell(Row, Column, typed, e.description());
    }
    return true;
}

void dvGridPane::setSharedCondition(int Row, int Column, const QString &condition)
{
    // One typed condition shown in several Or columns stays one condition: the edit of one of its
    // cells is the edit of all, as the statement typed had it once.
    const Variant tag = grdPane->Rows()->Item(Row)->TagVariant(Variant(Column));
    if (!QueryGrid::isSharedConditionTag(tag))
        return;
    for (int r = 1; r <= RowCount(); ++r) {
        const auto other = grdPane->Rows()->Item(r);
        for (int c = col("criteria"); c <= ColumnCount(); ++c) {
            const Variant otherTag = other->TagVariant(Variant(c));
            if ((r == Row && c == Column) || !QueryGrid::isSharedConditionTag(otherTag) || otherTag.toString() != tag.toString())
                continue;
            forgetRefusal(other.get(), c);
            setCellAt(r, c, Variant(condition));
        }
    }
}

void dvGridPane::AfterEditProcessing(int Row, int Column)
{
    if (Row == 0 || Column == 0 || !mDelvane || mSyncing)
        return;
    // A cell left as it was changes nothing: the query and its SQL text, typed or written, stay.
    const bool changed = takeEdit(Row, Column);
    if (changed && !typedStatementAllowsChange(true))
        return;
    auto step = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const ComError &e) {
            designer::say(e.description(), vb::Critical);
        }
    };
    bool quietTail = false;
    if (Column == col("group_by")) {
        // A picked item's list index becomes its function's name, also when the pick kept the text.
        step([&] { groupByEdited(Row); });
    } else if (!changed) {
        // Nothing else of a cell left as it was is read again.
    } else if (Column == col("column")) {
        step([&] { quietTail = columnEdited(Row, Column); });
        step([&] {
            if (!quietTail && !text(Row, "column").isEmpty() && mShowGroupBy
                && editingCellEmpty(cell(Row, "group_by"))) {
                grdPane->Rows()->Item(Row)->setTagVariant(Variant(col("group_by")), Variant(QStringLiteral("GROUP BY")));
                setCell(Row, "group_by", Variant(QStringLiteral("Group By")));
            }
        });
    } else if (Column == col("table")) {
        step([&] {
            const QString table = text(Row, "table");
            if (!table.isEmpty() && !mDelvane->Entities()->Item(Variant(table))) {
                setCell(Row, "table", Variant());
                designer::say(kSelectListItem, vb::Exclamation);
                grdPane->GotoRowCol(Variant(Row), Variant(Column));
                grdPane->SetFocus();
            }
        });
    } else if (Column == col("sort_order")) {
        step([&] { sortOrderEdited(Row); });
    } else if (Column == col("sort_type")) {
        step([&] { sortTypeEdited(Row); });
    } else if (Column >= col("criteria")) {
        step([&] { quietTail = criteriaEdited(Row, Column); });
    }
    try {
        if (Column == ColumnCount()) {
            auto column = grdPane->Columns()->Add(Variant(TranslateCaption(QStringLiteral("#7#"), mDelvane)));
            column->setWidth(1500);
            column->setStyle(qfGridColumn::StyleText);
        }
        if (changed)
            RefreshSQL();
    } catch (const ComError &e) {
        if (!quietTail)
            designer::say(e.description(), vb::Critical);
    }
}

void dvGridPane::ShowExpressionBuilder() { showExpressionWindow(false); }
void dvGridPane::ShowExpressionZoom() { showExpressionWindow(true); }

void dvGridPane::showExpressionWindow(bool zoom)
{
    ensureFresh();
    readTypedStatement();
    const int r = grdPane->Row(), c = grdPane->Column();
    const auto row = grdPane->Rows()->Item(Variant(r)); // no current cell: fails before any window
    const QString current = row->Value(Variant(c)).toString();
    QString result;
    bool accepted;
    if (zoom) {
        frmExpressionZoom window(mDelvane, this);
        window.txtExpression->setPlainText(current);
        window.txtExpression->selectAll();
        seams::runModal(window);
        accepted = window.Tag != QLatin1String("CANCEL");
        result = window.txtExpression->toPlainText();
    } else {
        frmExpressionBuilder window(mDelvane, this);
        window.setExpressionText(current);
        seams::runModal(window);
        accepted = window.Tag != QLatin1String("CANCEL");
        result = window.expressionText();
    }
    if (!accepted)
        return;
    row->setValue(Variant(c), Variant(result));
    AfterEditProcessing(r, c);
}
