// The OK checks of the configuration dialogs, with their exact messages, in their order.
#include "generator/ui/EditorChecks.h"

#include <gtest/gtest.h>

using namespace editorChecks;

TEST(EditorChecks, AttributeNameAndDescription)
{
    struct Case { const char *name, *description, *message; };
    // Three blanks count as no name, so the check for an empty name trims and comes before the one
    // for spaces. Underscore, hyphen and digits are allowed in a name, and line breaks in a
    // description. That is why -5 passes the symbol check and fails only for want of a letter.
    const Case cases[] = {
        {"My_Attr-1", "Several\nlines", ""},
        {"", "", "You must enter an Attribute Name"},
        {"   ", "", "You must enter an Attribute Name"},
        {" Lead", "", "Please remove any spaces from your attribute name"},
        {"Trail ", "", "Please remove any spaces from your attribute name"},
        {"a.b", "", "Please dont use any symbol or quote characters in your attribute name or description"},
        {"a#b", "", "Please dont use any symbol or quote characters in your attribute name or description"},
        {"Name", "it's", "Please dont use any symbol or quote characters in your attribute name or description"},
        {"Name", "this & that", "Please dont use any symbol or quote characters in your attribute name or description"},
        {"123", "", "Please insert at least one alphabetic character in your attribute name or description"},
        {"-5", "", "Please insert at least one alphabetic character in your attribute name or description"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attributeMessage(c.name, c.description), QString(c.message));
    }
}

TEST(EditorChecks, DropdownOptionsStopAtTheFirstEmptyRowAndNeedTwo)
{
    // The empty third row ends the list, so Blue is lost although it is filled in.
    EXPECT_EQ(CreateListFromGrid({"Red", "Green", "", "Blue"}), "Red|Green");
    EXPECT_EQ(CreateListFromGrid({" Red ", "Green"}), " Red |Green"); // untrimmed
    EXPECT_EQ(CreateListFromGrid({"", "Green"}), "");
    // The bar separates the options in the result, so an option containing one would read back as
    // two. The whole list is refused, not just that option.
    EXPECT_EQ(CreateListFromGrid({"Red", "a|b"}), ListFailed);
    EXPECT_EQ(CreateListFromGrid({"Red", "R&D"}), ListFailed);
    EXPECT_EQ(dropdownListMessage("Red|Green"), "");
    // One option gives text without a separator; it is refused in the same way as the empty list.
    EXPECT_EQ(dropdownListMessage("Red"), "You must enter at least 2 into the list to use the dropdown feature");
    EXPECT_EQ(dropdownListMessage(""), "You must enter at least 2 into the list to use the dropdown feature");
    // ListFailed is passed on as if it were a list, and this check turns it into the message about
    // symbols instead of counting options in it.
    EXPECT_EQ(dropdownListMessage(ListFailed), "Please remove any quote or symbol characters from you dropdown list option");
}

TEST(EditorChecks, Relationship)
{
    // The blank first row is skipped, and one full link is enough. halfLink lacks the column on
    // the other side, so it counts as no link at all.
    const GridRows complete{{"", "", ""}, {"CustomerID", "=", "ID"}};
    const GridRows halfLink{{"CustomerID", "=", ""}};
    struct Case { const char *name, *table; GridRows rows; const char *message; };
    // The dot is allowed here, unlike in an attribute name. A single blank counts as missing for
    // both the name and the table, and a grid without rows gives the same message as one with half
    // a link.
    const Case cases[] = {
        {"Orders.Customer-1", "Customers", complete, ""},
        {" ", "Customers", complete, "You must enter a Relationship name"},
        {"My Rel", "Customers", complete, "Please remove any spaces from your Relationship name"},
        {"Rel", " ", complete, "Please select a related table in the 'Relationship Properties' section"},
        {"Rel*", "Customers", complete, "Please remove any symbol characters from your Relationship name"},
        {"Rel", "Customers", halfLink, "You must define at least one column to column link for this relationships"},
        {"Rel", "Customers", {}, "You must define at least one column to column link for this relationships"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relationshipMessage(c.name, c.table, c.rows), QString(c.message));
    }
}

TEST(EditorChecks, Validator)
{
    // A row holds the conjunction, the column, the operator and the value. The first row has no
    // conjunction, as nothing comes before it.
    const GridRows good{{"", "Qty", ">", "0"}};
    const GridRows noValue{{"", "Qty", ">", "0"}, {"And", "Price", "<", ""}};
    struct Case { const char *name, *errorText; GridRows rows; const char *message; };
    // Rows lacking the column or the operator do not count as fields, so two such rows still leave
    // none defined. A row that has both but no value is an error of its own, reported by its
    // number counted from 1, and the good row before it does not excuse it.
    const Case cases[] = {
        {"QtyPositive", "Quantity must be positive", good, ""},
        {"  ", "x", good, "You must enter a Validator name"},
        {"Qty ", "x", good, "Please remove any spaces from your Validator name"},
        {"Qty<", "x", good, "Please remove any symbol characters from your Validator name"},
        {"Qty", " ", good, "You must enter the Validator Error Text"},
        {"Qty", "x", {{"And", "", ">", "0"}, {"", "Qty", "", "0"}}, "You must define at least one validation field"},
        {"Qty", "x", noValue, "You have not entered a Related Column/Value in row 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(validatorMessage(c.name, c.errorText, c.rows), QString(c.message));
    }
}

TEST(EditorChecks, LookupList)
{
    struct Case { const char *name; GridRows rows; const char *message; };
    // A wholly empty row is skipped and does not end the list, unlike in the dropdown grid, but it
    // keeps its place in the numbering. With faults in rows 2 and 3 only the first is reported. A
    // key of blanks does not make its row empty: the row is checked, and the missing key is named
    // before the missing display value.
    const Case cases[] = {
        {"complete with a gap", {{"1", "One"}, {"", ""}, {"2", "Two"}}, ""},
        {"display without key", {{"1", "One"}, {"", "Two"}}, "You have not entered a Key Value in row 2"},
        {"key without display", {{"1", "One"}, {"2", ""}, {"3", " "}}, "You have not entered a Display Value in row 2"},
        {"key of blanks only", {{"1", "One"}, {"  ", ""}}, "You have not entered a Key Value in row 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookupListMessage(c.rows), QString(c.message));
    }
    // Each call leaves out a single argument, which ties every message to its position; the last
    // call, with all four given, returns an empty text.
    EXPECT_EQ(lookupTableMessage("", "T", "C", "D"), "You have not selected a related connection");
    EXPECT_EQ(lookupTableMessage("N", "", "C", "D"), "You have not selected a related table");
    EXPECT_EQ(lookupTableMessage("N", "T", "", "D"), "You have not selected a related column");
    EXPECT_EQ(lookupTableMessage("N", "T", "C", ""), "You have not selected a display column");
    EXPECT_EQ(lookupTableMessage("N", "T", "C", "D"), "");
}
