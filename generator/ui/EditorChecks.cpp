// The OK checks of the configuration dialogs.
#include "generator/ui/EditorChecks.h"

#include "generator/core/UILogicLayer.h"
#include "platform/com/Variant.h"

namespace editorChecks {

namespace {
// Validates what the configuration dialogs hold before it is saved, working on plain texts and
// rows instead of on widgets. Each check returns at its first failure, so the order of the tests
// decides which message the user sees, and an empty result means that the input passed. The list
// text joined from the option cells is meant to go through the drop-down check, which recognises
// the failure marker. Rows may be shorter than expected: a cell past the end reads as empty.
QString cell(const QStringList &row, int index)
{
    return index < row.size() ? row.at(index) : QString();
}
} // namespace

// Cells after the first empty one are ignored: "A", "B", "", "C" gives "A|B". With no option at
// all the result is empty, which dropdownListMessage refuses.
QString CreateListFromGrid(const QStringList &cells)
{
    QStringList options;
    for (const QString &option : cells) {
        if (option.isEmpty())
            break;
        // The joined text uses "|" as its separator, so an option holding one would later be split
        // in two.
        if (option.contains(u'|') || !HasNoIllegalChars(option))
            return ListFailed;
        options.append(option);
    }
    return options.join(u'|');
}

QString attributeMessage(const QString &name, const QString &description)
{
    // A name of blanks only is reported as missing here, before the test for spaces would ask to
    // remove them.
    if (name.trimmed().isEmpty())
        return QStringLiteral("You must enter an Attribute Name");
    if (name.contains(u' '))
        return QStringLiteral("Please remove any spaces from your attribute name");
    if (name.contains(u'.') || !HasNoSymbols(name) || !HasNoIllegalChars(description))
        return QStringLiteral("Please dont use any symbol or quote characters in your attribute name or description");
    // A name such as "123" passes the earlier tests and is stopped here because it reads as a
    // number.
    if (Variant(name).isNumeric())
        return QStringLiteral("Please insert at least one alphabetic character in your attribute name or description");
    return {};
}

QString dropdownListMessage(const QString &list)
{
    // The marker has to be tested first: "FAILED" holds no "|" and would otherwise get the message
    // about too few options.
    if (list == ListFailed)
        return QStringLiteral("Please remove any quote or symbol characters from you dropdown list option");
    // One separator is enough to prove two options: "A|B" passes, "A" does not.
    if (list.isEmpty() || !list.contains(u'|'))
        return QStringLiteral("You must enter at least 2 into the list to use the dropdown feature");
    return {};
}

QString relationshipMessage(const QString &name, const QString &relatedTable, const GridRows &linkRows)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("You must enter a Relationship name");
    if (name.contains(u' '))
        return QStringLiteral("Please remove any spaces from your Relationship name");
    if (relatedTable.trimmed().isEmpty())
        return QStringLiteral("Please select a related table in the 'Relationship Properties' section");
    if (!HasNoIllegalChars(name))
        return QStringLiteral("Please remove any symbol characters from your Relationship name");
    // One complete link is enough; rows that are only partly filled are passed over without a
    // message.
    for (const QStringList &row : linkRows)
        if (!cell(row, 0).isEmpty() && !cell(row, 1).isEmpty() && !cell(row, 2).isEmpty())
            return {};
    return QStringLiteral("You must define at least one column to column link for this relationships");
}

QString validatorMessage(const QString &name, const QString &errorText, const GridRows &conditionRows)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("You must enter a Validator name");
    if (name.contains(u' '))
        return QStringLiteral("Please remove any spaces from your Validator name");
    if (!HasNoIllegalChars(name))
        return QStringLiteral("Please remove any symbol characters from your Validator name");
    if (errorText.trimmed().isEmpty())
        return QStringLiteral("You must enter the Validator Error Text");
    // The and/or cell (index 0) plays no part here: a row counts as a condition once its column
    // and relation are filled.
    bool anyCondition = false;
    for (const QStringList &row : conditionRows)
        anyCondition |= !cell(row, 1).isEmpty() && !cell(row, 2).isEmpty();
    if (!anyCondition)
        return QStringLiteral("You must define at least one validation field");
    // A condition without a right-hand side would be dropped on saving: say so instead.
    for (qsizetype i = 0; i < conditionRows.size(); ++i) {
        const QStringList &row = conditionRows.at(i);
        if (!cell(row, 1).isEmpty() && !cell(row, 2).isEmpty() && cell(row, 3).isEmpty())
            return QStringLiteral("You have not entered a Related Column/Value in row ") + QString::number(i + 1);
    }
    return {};
}

// Rows with both cells empty are skipped, so gaps are allowed. Otherwise key and display value
// need each other, and the message names the first bad row, counted from 1.
QString lookupListMessage(const GridRows &listRows)
{
    for (qsizetype i = 0; i < listRows.size(); ++i) {
        const QString key = cell(listRows.at(i), 0), display = cell(listRows.at(i), 1);
        const QString number = QString::number(i + 1);
        // A key of blanks only would be stored as an item nobody can pick: refused like an empty one.
        if ((key.trimmed().isEmpty() && !display.trimmed().isEmpty()) || (!key.isEmpty() && key.trimmed().isEmpty()))
            return QStringLiteral("You have not entered a Key Value in row ") + number;
        if (!key.trimmed().isEmpty() && display.trimmed().isEmpty())
            return QStringLiteral("You have not entered a Display Value in row ") + number;
    }
    return {};
}

// The tests go from the connection down to the columns, so the message names the outermost choice
// still open.
QString lookupTableMessage(const QString &relatedConnection, const QString &relatedTable,
                           const QString &relatedColumn, const QString &displayColumn)
{
    if (relatedConnection.isEmpty())
        return QStringLiteral("You have not selected a related connection");
    if (relatedTable.isEmpty())
        return QStringLiteral("You have not selected a related table");
    if (relatedColumn.isEmpty())
        return QStringLiteral("You have not selected a related column");
    if (displayColumn.isEmpty())
        return QStringLiteral("You have not selected a display column");
    return {};
}

QString relationshipExistsMessage()
{
    return QStringLiteral("That Relationship name already exists, please choose another");
}

QString validatorExistsMessage()
{
    return QStringLiteral("That Validator name already exists, please choose another");
}

} // namespace editorChecks
