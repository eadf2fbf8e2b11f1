// The attribute value cell shared by the main window's value grids and the attribute wizard.
#include "generator/ui/AttributeValueCell.h"

#include "generator/core/UILogicLayer.h"
#include "platform/forms/SpreadGrid.h"

// Builds one grid cell from a definition's flag, options and stored value, and reads the cell back
// into stored form. Values are decoded on their way into the grid and encoded on their way out,
// while options are shown as typed. The two record readers turn Null and empty fields into plain
// defaults.
QString recordText(const ado::Recordset &rows, const QString &field)
{
    const Variant value = rows.field(field);
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

bool recordFlag(const ado::Recordset &rows, const QString &field)
{
    const Variant value = rows.field(field);
    return !value.isNull() && !value.isEmpty() && ProcessGridBoolean(value) == QLatin1String("1");
}

QString attributeOptionItems(const QString &list)
{
    QString items = list;
    items.replace(QLatin1Char('|'), QLatin1Char('\t'));
    return items;
}

// The steps run in a fixed order, each able to replace the cell type set before: text, then list,
// then check box. With both a list and the check flag, the cell therefore ends as a check box.
void fillAttributeValueCell(SpreadGrid &grid, int col, int row, bool check, const QString &list,
                            const QString &storedValue)
{
    if (!check) {
        grid.setEditCell(col, row);
        grid.setText(col, row, DecodeParameterValue(storedValue));
    }
    if (!list.isEmpty()) {
        grid.setComboCell(col, row, attributeOptionItems(list), false);
        int chosen = -1;
        if (!storedValue.isEmpty()) {
            // Options are kept as typed and values encoded: compare with the decoded value, so an
            // option holding "<", ">" or "&" is found again.
            const QString decoded = DecodeParameterValue(storedValue);
            const QStringList options = list.split(QLatin1Char('|'));
            // Falls back to the first option. For the list "Red| Blue" and the value "Blue", the
            // loop trims " Blue" and sets 1.
            chosen = 0;
            for (int i = 0; i < options.size(); ++i)
                if (options.at(i).trimmed() == decoded)
                    chosen = i;
        }
        grid.setComboIndex(col, row, chosen);
    }
    if (check) {
        grid.setCheckCell(col, row);
        grid.setText(col, row, ProcessGridBoolean(storedValue));
    }
}

QString attributeCellStoredText(const SpreadGrid &grid, int col, int row)
{
    const Variant stored = BlankToNull(EncodeParameterValue(grid.text(col, row)));
    return stored.isNull() ? QString() : stored.toString();
}
