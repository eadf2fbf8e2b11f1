// dvGridPane: the public grid pane of the query designer. Its grid lists the query's output
// columns (column, alias, table, output, sort, grouping and criteria) and keeps them in step
// with the diagram's ticked columns, with the SQL text and with the designer's query grid, which
// the SQL writer and the saved-query text read. Cell editing is answered in dvGridPaneEditing.cpp.
#pragma once

#include "delvane/grid/qfGrid.h"
#include "platform/com/Variant.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class dvDelvane;
class PropertyBag;
struct GroupingRow;
class QMimeData;

class dvGridPane : public QWidget
{
    Q_OBJECT
public:
    explicit dvGridPane(QWidget *parent = nullptr);
    ~dvGridPane() override;

    // Public members.
    void AboutBox();
    int Column() const { return grdPane->Column(); }
    int ColumnCount() const { return grdPane->Columns()->Count(); }
    void FinishEdit();
    dvDelvane *Delvane() const { return mDelvane; }
    void RefreshTables();
    // Shows the designer's query at once (after it was put back as it was), not when next looked at.
    void showQueryNow();
    // Only the list of the "table" column, as RefreshTables makes it; the rows stay.
    void RefreshTableList();
    int Row() const { return grdPane->Row(); }
    int RowCount() const { return grdPane->Rows()->Count(); }
    void ShowExpressionBuilder();
    void ShowExpressionZoom();
    // Row and Column Empty: the current cell. Both must be numbers above 0 (40001; a text that is
    // no number: 13).
    Variant Value(const Variant &Row = Variant(), const Variant &Column = Variant());
    // Column: a position or a key.
    void setValue(const Variant &Row, const Variant &Column, const Variant &NewValue);
    QString DateFormat() const { return mDateFormat; }
    void setDateFormat(const QString &v);
    bool ShowGroupBy() const { return mShowGroupBy; }
    // Turns grouping on or off on the statement the SQL pane shows (one typed is read first).
    // Turning it on keeps each row's aggregate or expression; turning it off where a row totals
    // the groups or a condition is on the groups is refused in words, the query kept.
    void setShowGroupBy(bool v);
    // The grouping set as it is asked, without reading a typed statement or refusing: the
    // designer's gate putting a query's settings back or carrying them over.
    void applyGrouping(bool v);
    QFont Font() const { return mFont; }
    void setFont(const QFont &font);
    int DateFormatStyle() const { return mDateFormatStyle; }
    void setDateFormatStyle(int v);

    // Library members.
    void setDelvane(dvDelvane *designer);
    qfGrid *Grid() const { return grdPane; }
    // Adds, fills, unticks or removes the row of one table column. RowIndex, when given,
    // receives the row filled (or kept).
    void ColumnChecked(const QString &ColumnName, bool Checked, const QString &TableName, bool AlwaysAdd,
                       const Variant &Before = Variant(), int *RowIndex = nullptr);

    // Design-time properties.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The error of a bad cell reference.
    static const QString kInvalidCellReference;
    // The warning of a table name that is not on the diagram.
    static const QString kSelectListItem;

    qfGrid *grdPane;

signals:
    void AfterEditExpressionFormat(int &Row, int &Column, QString &TableName, QString &FieldName, int &DataType,
                                   bool &IsLong, QString &PrefixCharacters, QString &SuffixCharacters,
                                   QString &Expression, bool &Cancel);
    // A persisted property changed (the host saves it).
    void PropertyChanged(const QString &PropertyName);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Grid events (dvGridPaneEditing.cpp).
    void grdPane_OLEDragOver(const QMimeData *Data, int &Effect, float X, float Y);
    void grdPane_OLEDragDrop(const QMimeData *Data, float Y);
    void grdPane_AfterChange(int Row, int Column);
    void grdPane_BeforeChange(int Row, int Column);
    void grdPane_BeforeComboDropDown(int Row, int Column);
    void grdPane_BeforeRowDelete(int RowStart, int RowEnd);
    void AfterEditProcessing(int Row, int Column);
    void completeColumnReference(int Row);
    // The column cell's text, read when its edit ends; true when it was refused.
    bool columnEdited(int Row, int Column);
    // Why a column cell's text cannot stand in the query (empty when it can): it must be "*", a
    // column of the row's table or, in a row without one, a column of the query's tables or an
    // expression the designer reads.
    QString columnRefusal(int Row, const QString &typed);
    void syncOutputCheck(int Row);
    void sortOrderEdited(int Row);
    void sortTypeEdited(int Row);
    void groupByEdited(int Row);
    // True when the formatting of a typed cell was attempted.
    bool criteriaEdited(int Row, int Column);
    // Gives the condition accepted in a cell to every other cell showing the same typed condition.
    void setSharedCondition(int Row, int Column, const QString &condition);
    // A column or criteria cell whose typed text was refused: the cell shows the text for the
    // user to mend, while the designer's query keeps the value accepted before it.
    struct RefusedCell
    {
        std::weak_ptr<qfGridRow> row;
        int column = 0;
        QString typed;
        Variant accepted;
    };
    RefusedCell *refusedCell(const qfGridRow *row, int column);
    // Shows the refusal once and keeps the typed text in the cell, the cell current again.
    void refuseCell(int Row, int Column, const QString &typed, const QString &message);
    void forgetRefusal(const qfGridRow *row, int column);
    void setCellAt(int row, int column, const Variant &value);

    void ApplyColumnCaptions();
    void ApplyShowGroupBy();
    // Widens the sort list's column, when needed, so that its longest item shows whole in the
    // list editor beside the drop-down button in the grid's font.
    void fitSortTypeColumn();
    int NextSortOrder();
    void RefreshSQL();
    // A statement typed into the SQL pane and not read since is read into the query when the
    // grid takes the keyboard, so that the grid shows it and a change applies to it; a text the
    // designer cannot read is left alone until a change would need it.
    void readTypedStatement();
    // True when a user's change of the grid may reach the query: the SQL pane holds no statement
    // the query lacks, or it was read now (madeAlready false: the change is still to come).
    // Otherwise the user is told why and the grid shows the query as it was.
    bool typedStatementAllowsChange(bool madeAlready);
    // Notes a cell the user changed; takeEdit answers, once, whether the cell changed since its
    // last after-edit processing.
    void noteEdit(int Row, int Column);
    bool takeEdit(int Row, int Column);
    void showExpressionWindow(bool zoom);
    void connectHandlers();

    // Keeping the designer's query grid in step.
    void pushToModel();
    void pullFromModel();
    // Ticks each table column on the diagram that a grid row outputs and clears the others, so
    // a grid that comes from the designer's model (a stored query opened) shows in the boxes.
    void showOutputOnDiagram();
    void ensureFresh();
    void modelChanged();

    int col(const char *key) const;
    QString text(int row, const char *key) const;
    Variant cell(int row, const char *key) const;
    void setCell(int row, const char *key, const Variant &value);
    bool hasSqlPane() const;

    QPointer<dvDelvane> mDelvane;
    short mSortOrderBefore = 0;
    QString mDateFormat = QStringLiteral("dd-mmm-yyyy");
    int mDateFormatStyle = 0;
    bool mShowGroupBy = false;
    bool mShown = false;
    float mGroupByWidth = 0;
    QFont mFont;
    bool mFontSet = false;

    // The sort-order edit under way: the row whose cell changed since its last after-edit
    // processing, and the value it had before that edit.
    const qfGridRow *mSortEditRow = nullptr;
    short mSortEditBefore = 0;
    int mOwnWrites = 0;       // above 0 while the pane writes cells itself
    bool mSyncing = false;    // the grid is being loaded from the model: events are not answered
    bool mPushing = false;
    bool mModelDirty = false;
    bool mTickingTypedColumn = false; // the output of a column the user is typing is being ticked
    std::vector<RefusedCell> mRefusedCells;
    struct EditedCell
    {
        std::weak_ptr<qfGridRow> row;
        int column = 0;
    };
    std::vector<EditedCell> mEditedCells;
    // The rows this pane gave "Count" ("*") or "Expression" (a total or a constant of an
    // ungrouped statement) when grouping came on, untouched since: turning grouping off takes
    // that back, where a statement's own totals keep grouping on.
    std::vector<std::weak_ptr<qfGridRow>> mCountsFilled;
    std::vector<int> countsFilledRows();
    void forgetCountFilled(const qfGridRow *row);
    // A row as grouping reads it.
    GroupingRow groupingRow(int row) const;
};
