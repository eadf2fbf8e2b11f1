/*
 * Copies a designer's query into plain values and later rebuilds the query from them or compares
 * two copies. The constructor walks the tables, their rows and joins, then the grid, then the
 * select options, and keeps captions and positions instead of pointers to model objects. restore()
 * puts the parts back in an order where each finds what it refers to. The comparisons work on the
 * copied values alone, so they never touch the designer.
 */
#include "delvane/model/QueryModelSnapshot.h"

#include "delvane/model/dvDelvane.h"

QueryModelSnapshot::QueryModelSnapshot(dvDelvane *designer) : m_designer(designer)
{
    // The order of this walk matters later: restore() adds the tables in the same order, and
    // sameTablesAs() compares them position by position.
    for (dvEntity *e : *designer->Entities()) {
        Table t;
        t.caption = e->Caption();
        t.tag = e->TagVariant();
        t.left = e->ControlLeft();
        t.top = e->ControlTop();
        t.width = e->ControlWidth();
        t.height = e->NormalHeight();
        t.backColor = e->BackColor();
        for (dvEntityItem *item : *e->Items()) {
            ColumnRow r;
            r.text = item->Text();
            r.key = item->Key();
            r.toolTip = item->ToolTipText();
            r.smallIcon = item->SmallIcon();
            r.checked = item->Checked();
            r.bold = item->Bold();
            r.color = item->Color();
            dvProperties *props = item->Properties();
            // The property list counts from 1, as do the grid's rows and columns further down.
            for (int n = 1; n <= props->Count(); ++n) {
                const dvProperty *p = props->Item(Variant(n));
                r.properties.emplace_back(p->Key(), p->Value());
            }
            t.rows.push_back(std::move(r));
        }
        m_tables.push_back(std::move(t));
        // A join names its tables by caption because restore() makes new table objects, to which a
        // pointer kept here would not lead. The column texts and the kind are kept for joinLinks()
        // and are not written back. From here on t has been moved from, so the loop reads e.
        for (const dvRelationship *j : *e->Relationships())
            m_joins.push_back({j->Source()->Caption(), j->Target()->Caption(), j->SourceItemIndex(), j->TargetItemIndex(),
                               j->ItemData(), j->LeftIndicator(), j->RightIndicator(), j->sourceColumnText(),
                               j->targetColumnText(), j->kind()});
    }
    const QueryGrid *grid = designer->Grid();
    const auto columns = static_cast<std::size_t>(grid->ColumnCount());
    m_columns.reserve(columns);
    // Grid column c lands at index c - 1: column 1 is m_columns[0], and the cells of a row are
    // shifted the same way.
    for (int c = 1; c <= grid->ColumnCount(); ++c)
        m_columns.push_back(grid->column(c));
    m_cells.reserve(static_cast<std::size_t>(grid->RowCount()));
    for (int r = 1; r <= grid->RowCount(); ++r) {
        std::vector<Cell> row;
        row.reserve(columns);
        for (int c = 1; c <= grid->ColumnCount(); ++c)
            row.push_back({grid->Value(r, Variant(c)), grid->TagVariant(r, Variant(c))});
        m_cells.push_back(std::move(row));
    }
    m_showGroupBy = grid->ShowGroupBy();
    m_distinct = designer->DistinctRecords();
    m_top = designer->SelectTopRecords();
}

// The designer must still exist, as only a plain pointer to it is held. The copy itself is left
// unchanged. Tables are created anew, so a dvEntity pointer taken before this call does not lead
// to the restored table.
void QueryModelSnapshot::restore()
{
    dvEntities *entities = m_designer->Entities();
    QueryGrid *grid = m_designer->Grid();
    grid->ClearRows(); // first, so removing the tables has no rows to look through
    entities->Clear();
    for (const Table &t : m_tables) {
        dvEntity *e = entities->Add(t.caption);
        // A table that could not be added is passed over, and the joins that name it are passed
        // over further down.
        if (!e)
            continue;
        e->setTagVariant(t.tag);
        e->setControlLeft(t.left);
        e->setControlTop(t.top);
        e->setControlWidth(t.width);
        e->setControlHeight(t.height);
        e->setBackColor(t.backColor);
        e->Items()->Clear(); // whatever a handler of the new table filled in gives way to the copy
        for (const ColumnRow &r : t.rows) {
            dvEntityItem *item = e->Items()->Add(Variant(r.text), Variant(r.key));
            item->setToolTipText(r.toolTip);
            item->setSmallIcon(r.smallIcon);
            item->setChecked(r.checked);
            item->setBold(r.bold);
            item->setColor(r.color);
            // Add takes the value first and the key second, the reverse of the stored pair.
            for (const auto &[key, value] : r.properties)
                item->Properties()->Add(value, Variant(key));
        }
    }
    // Joins wait until all the tables are back, since a join's target may stand later in the list
    // than its source.
    for (const Join &j : m_joins) {
        dvEntity *source = entities->Item(Variant(j.source));
        dvEntity *target = entities->Item(Variant(j.target));
        if (!source || !target)
            continue;
        dvRelationship *r = source->Relationships()->Add(target);
        r->setItemData(j.itemData);
        r->setSourceItemIndex(j.sourceIndex);
        r->setTargetItemIndex(j.targetIndex);
        r->setLeftIndicator(j.leftIndicator);
        r->setRightIndicator(j.rightIndicator);
    }

    grid->setGrouping(m_showGroupBy);
    // Columns are rebuilt only when their number differs once the grouping is set. The loop
    // appends just what reset() did not supply: with 7 columns in the copy and 5 after the reset,
    // it adds those at index 5 and 6.
    if (grid->ColumnCount() != static_cast<int>(m_columns.size())) {
        grid->reset();
        for (std::size_t c = static_cast<std::size_t>(grid->ColumnCount()); c < m_columns.size(); ++c)
            grid->AddColumn(m_columns[c].caption, m_columns[c].key, m_columns[c].width, m_columns[c].style);
    }
    // Cleared again so that the rows added below are the only ones, whatever the steps above left
    // in the grid.
    grid->ClearRows();
    for (const std::vector<Cell> &row : m_cells) {
        const int r = grid->AddRow();
        // The second bound drops cells for which the grid has no column.
        for (std::size_t c = 0; c < row.size() && c < static_cast<std::size_t>(grid->ColumnCount()); ++c) {
            const Variant column(static_cast<int>(c) + 1);
            if (!row[c].value.isEmpty())
                grid->setValue(r, column, row[c].value);
            if (!row[c].tag.isEmpty())
                grid->setTagVariant(r, column, row[c].tag);
        }
    }
    // Both setters emit RefreshSQL, so they come last, when tables, joins and cells are in place
    // for whoever listens.
    m_designer->setDistinctRecords(m_distinct);
    m_designer->setSelectTopRecords(m_top);
}

namespace {

// A cell or tag as text: the grid pane hands back an empty cell as an empty text.
QString variantText(const Variant &v) { return v.isEmpty() || v.isNull() ? QString() : v.toString(); }

} // namespace

std::vector<QueryModelSnapshot::TableName> QueryModelSnapshot::tableNames() const
{
    std::vector<TableName> names;
    for (const Table &t : m_tables)
        names.push_back({t.caption, t.tag.toString()});
    return names;
}

std::vector<QueryModelSnapshot::JoinLink> QueryModelSnapshot::joinLinks() const
{
    std::vector<JoinLink> links;
    for (const Join &j : m_joins)
        links.push_back({j.source, j.target, j.sourceColumn, j.targetColumn, j.kind});
    return links;
}

bool QueryModelSnapshot::sameTablesAs(const QueryModelSnapshot &other) const
{
    // Equal sizes are settled first because the loops below use one index for both copies, for the
    // joins as well.
    if (m_tables.size() != other.m_tables.size() || m_joins.size() != other.m_joins.size())
        return false;
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        const Table &a = m_tables[i], &b = other.m_tables[i];
        // Tables in another order count as different, and captions are compared with regard to
        // case. Tags go through variantText, so an empty tag equals an empty text.
        if (a.caption != b.caption || variantText(a.tag) != variantText(b.tag) || a.rows.size() != b.rows.size())
            return false;
        for (std::size_t r = 0; r < a.rows.size(); ++r)
            if (a.rows[r].text != b.rows[r].text || a.rows[r].checked != b.rows[r].checked)
                return false;
    }
    const std::vector<JoinLink> mine = joinLinks(), theirs = other.joinLinks();
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const JoinLink &a = mine[i], &b = theirs[i];
        if (a.source != b.source || a.target != b.target || a.sourceColumn != b.sourceColumn || a.targetColumn != b.targetColumn
            || a.kind != b.kind)
            return false;
    }
    return true;
}

bool QueryModelSnapshot::sameQueryAs(const QueryModelSnapshot &other) const
{
    // The top setting is compared as text, so "10" and "010" differ.
    return sameTablesAs(other) && sameCellsAs(other) && m_showGroupBy == other.m_showGroupBy && m_distinct == other.m_distinct
           && m_top == other.m_top;
}

bool QueryModelSnapshot::sameCellsAs(const QueryModelSnapshot &other) const
{
    if (m_cells.size() != other.m_cells.size())
        return false;
    for (std::size_t r = 0; r < m_cells.size(); ++r) {
        if (m_cells[r].size() != other.m_cells[r].size())
            return false;
        // Comparing as text lets a cell that was Empty in one copy match the empty text that the
        // grid pane gives back in the other.
        for (std::size_t c = 0; c < m_cells[r].size(); ++c)
            if (variantText(m_cells[r][c].value) != variantText(other.m_cells[r][c].value)
                || variantText(m_cells[r][c].tag) != variantText(other.m_cells[r][c].tag))
                return false;
    }
    return true;
}
