// The client-side validation script of the generated ASP site and the edit page's form check,
// generated from the fixture project and run under Node.js with recorders for the browser's
// confirm and alert boxes and for the focus of the checked control.
#include "tests/generator/builtin/asp/AspSiteFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Both harnesses load the validation script as a browser would (a classic script, so its "<!--"
// and "//-->" lines are comments) into a page whose confirm and alert boxes are recorded; the
// cases come one JSON object per line.
const char *prelude = R"JS(
const vm = require('vm');
const fs = require('fs');
let events = [];
let answer = true;
const page = {
    confirm: (m) => { events.push('confirm: ' + m); return answer; },
    alert: (m) => { events.push('alert: ' + m); },
};
vm.createContext(page);
vm.runInContext(fs.readFileSync(process.argv[2], 'utf8'), page, { filename: 'Kavo_Validation.js' });
)JS";

// Runs one call per case and prints its result and the boxes and focus moves.
const char *harness = R"JS(
const item = (value) => ({ value, focus() { events.push('focus'); } });
for (const line of fs.readFileSync(process.argv[3], 'utf8').split('\n').filter((l) => l)) {
    const c = JSON.parse(line);
    events = [];
    answer = c.answer;
    const args = [item(c.value), c.description].concat(c.length === undefined ? [] : [c.length]);
    const result = c.call === 'ConfirmDelete' ? page.ConfirmDelete() : page[c.call](...args);
    console.log(JSON.stringify({ result, events }));
}
)JS";

// One call of a validation function with its expected outcome. The harness looks the function up
// by the name in call, and the events are compared in the order they were recorded, so a focus
// before an alert differs from a focus after it.
struct Case
{
    const char *call;
    const char *value;
    int length; // ValidateLength only, else -1
    bool answer; // the user's answer to a confirm box
    bool result;
    QStringList events;
};

// Writes a case as the JSON object the harness parses, so the keys here must match the fields it
// reads. The description is the same for each case, which is why the expected alerts start with
// "Price: ".
QString caseLine(const Case &c)
{
    QJsonObject o{{"call", c.call}, {"value", c.value}, {"description", "Price"}, {"answer", c.answer}};
    // With the key left out, c.length is undefined in the harness and the function gets two
    // arguments instead of three. A length of 0 would still be passed on; -1 is not.
    if (c.length >= 0)
        o.insert("length", c.length);
    // The compact form has no line breaks of its own, and a line break inside a value is escaped.
    // The value "12\n" therefore stays on one line and survives the harness splitting the case
    // file into lines.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Loads the edit page's own script too, and for each case fills the page's form, sets the
// pressed button and prints what EditFormValidate returns and the boxes and focus moves it causes.
const char *formHarness = R"JS(
vm.runInContext(fs.readFileSync(process.argv[4], 'utf8'), page, { filename: 'page script' });
for (const line of fs.readFileSync(process.argv[3], 'utf8').split('\n').filter((l) => l)) {
    const c = JSON.parse(line);
    events = [];
    answer = c.answer;
    const form = {};
    for (const [name, value] of Object.entries(c.fields))
        form[name] = { value, focus() { events.push('focus ' + name); } };
    page.document = { frmEdit: form };
    vm.runInContext('ButtonAction = ' + JSON.stringify(c.button), page);
    const result = vm.runInContext('EditFormValidate()', page);
    console.log(JSON.stringify({ result, events }));
}
)JS";

// Runs the harness under Node.js with the script files and one JSON case per line; one result
// object per case, in order.
QList<QJsonObject> runUnderNode(const QString &node, const QString &folder, const char *harnessText,
                                const QString &validationScript, const QStringList &caseLines,
                                const QString &pageScript = QString())
{
    // Writes one input file as UTF-8 and returns its path. The file is closed when the lambda
    // returns, so its text is on disk before Node.js starts.
    const auto write = [&](const QString &name, const QString &text) {
        QFile file(QDir(folder).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    };
    // The order sets the script's arguments: run.js is process.argv[1], the validation script
    // argv[2] and the cases argv[3]. The prelude must come before the harness text, which uses its
    // vm, fs, page, events and answer.
    QStringList arguments = {write("run.js", QString::fromUtf8(prelude) + QString::fromUtf8(harnessText)),
                             write("Kavo_Validation.js", validationScript),
                             write("cases.txt", caseLines.join('\n') + '\n')};
    // The test is for null, not empty: the default argument is null and adds nothing, while a page
    // script that is empty but not null would still be passed as process.argv[4], which the form
    // harness reads.
    if (!pageScript.isNull())
        arguments << write("page.js", pageScript);
    QProcess process;
    process.start(node, arguments);
    QList<QJsonObject> out;
    // Covers a node that does not start, one still running after 60 seconds and a script that ends
    // with an error, such as an uncaught exception. The caller then gets an empty list and has to
    // check its size before indexing.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "node: " << process.readAllStandardError().toStdString();
        return out;
    }
    // Each console.log ends with a line break. Without trimmed() the split would give one more,
    // empty entry, and so an empty object too many at the end.
    for (const QByteArray &line : process.readAllStandardOutput().trimmed().split('\n'))
        out << QJsonDocument::fromJson(line).object();
    EXPECT_EQ(out.size(), caseLines.size());
    return out;
}

// Joins the recorded events in order, for example "focus | alert: Price: This field must be
// numeric". No events give an empty string, which matches an empty expected list.
QString eventsOf(const QJsonObject &result)
{
    QStringList events;
    for (const auto &e : result.value("events").toArray())
        events.append(e.toString());
    return events.join(" | ");
}

} // namespace

TEST_F(AspSiteTest, GeneratedValidationScriptAcceptsAndRefusesValuesAsTheEditPageExpects)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "Node.js is not installed (the test command installs it)";

    // The number, integer and length checks move the focus before they alert; the required check
    // alerts first. The expected lists keep that difference.
    const QStringList numeric = {"focus", "alert: Price: This field must be numeric"};
    const QStringList integer = {"focus", "alert: Price: This field must be an integer"};
    // An empty value passes the number, integer and length checks, as only ValidateRequiredField
    // refuses it. That one accepts a single space, while the numeric check refuses spaces and a
    // line break around a number, and also "1e3".
    const Case cases[] = {
        {"ValidateNumeric", "12.50", -1, true, true, {}},
        {"ValidateNumeric", "-7", -1, true, true, {}},
        {"ValidateNumeric", ".5", -1, true, true, {}},
        {"ValidateNumeric", "5.", -1, true, true, {}},
        {"ValidateNumeric", "+.5", -1, true, true, {}},
        {"ValidateNumeric", "-3.", -1, true, true, {}},
        {"ValidateNumeric", "", -1, true, true, {}},
        {"ValidateNumeric", "1e3", -1, true, false, numeric},
        {"ValidateNumeric", "1,000", -1, true, false, numeric},
        {"ValidateNumeric", " 12", -1, true, false, numeric},
        {"ValidateNumeric", "12 ", -1, true, false, numeric},
        {"ValidateNumeric", "12\n", -1, true, false, numeric},
        {"ValidateNumeric", ".", -1, true, false, numeric},
        {"ValidateNumeric", "-", -1, true, false, numeric},
        {"ValidateInteger", "12", -1, true, true, {}},
        {"ValidateInteger", "-3", -1, true, true, {}},
        {"ValidateInteger", "+40", -1, true, true, {}},
        {"ValidateInteger", "", -1, true, true, {}},
        {"ValidateInteger", "12.0", -1, true, false, integer},
        {"ValidateInteger", "+", -1, true, false, integer},
        {"ValidateInteger", "7a", -1, true, false, integer},
        {"ValidateLength", "abcde", 5, true, true, {}},
        {"ValidateLength", "", 5, true, true, {}},
        {"ValidateLength", "abcdef", 5, true, false,
         {"focus", "alert: Price: This field must be no longer than 5 characters"}},
        {"ValidateRequiredField", "x", -1, true, true, {}},
        {"ValidateRequiredField", " ", -1, true, true, {}},
        {"ValidateRequiredField", "", -1, true, false, {"alert: Price: This field is required", "focus"}},
        {"ConfirmDelete", "", -1, true, true, {"confirm: Are you sure you wish to delete this record?"}},
        {"ConfirmDelete", "", -1, false, false, {"confirm: Are you sure you wish to delete this record?"}},
    };

    QStringList lines;
    for (const auto &c : cases)
        lines.append(caseLine(c));
    const QList<QJsonObject> output =
        runUnderNode(node, dir.path(), harness, renderGlobal("Asp_ValidationJS.kvt"), lines);
    // Stops the test when results are missing, because the loop pairs results with cases by index
    // and output.at() must stay in range.
    ASSERT_EQ(output.size(), qsizetype(std::size(cases)));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(std::string(c.call) + "(\"" + c.value + "\")");
        const QJsonObject &got = output.at(qsizetype(i));
        // The default is the opposite of the expected result, so a result that is missing or not a
        // boolean fails the check. With a plain default of false, the cases that expect false
        // would pass without an answer.
        EXPECT_EQ(got.value("result").toBool(!c.result), c.result);
        EXPECT_EQ(eventsOf(got).toStdString(), c.events.join(" | ").toStdString());
    }
}

TEST_F(AspSiteTest, EditPageChecksItsFormBeforePosting)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "Node.js is not installed (the test command installs it)";

    // The page's own script block, as the browser runs it.
    const QString page = renderTable("Asp_Edit.kvt", "Order Lines");
    const QString open = QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">");
    const qsizetype from = page.indexOf(open) + open.size();
    // Takes only the text between the opening tag and the next closing tag, since the harness runs
    // it as plain JavaScript. The length is the closing tag's position minus from.
    const QString pageScript = page.mid(from, page.indexOf(QLatin1String("</SCRIPT>"), from) - from);

    // A form the checks accept; each case changes some of its fields.
    const QJsonObject valid{{"OrderID", "1"},      {"Line_No", "2"},     {"Product", "3"},
                            {"ProductCode", "A-1"}, {"Quantity", "4"},    {"PackSize", ""},
                            {"UnitPrice", "9.95"},  {"Discount", ""}};
    // One press of a button on the form. The changes replace fields of the valid form, and events
    // is the joined text from eventsOf, where a focus names its field.
    struct Case
    {
        const char *button;
        QJsonObject changes;
        bool answer;
        bool result;
        const char *events;
    };
    // Checking stops at the first refusal: an empty Quantity with "abc" as UnitPrice reports
    // Quantity alone. Cancel runs no checks, and Delete only asks for confirmation, so an empty
    // ProductCode does not hold it back.
    const Case cases[] = {
        {"Update", {}, true, true, ""},
        {"Update", {{"ProductCode", ""}}, true, false, "alert: Product Code: This field is required | focus ProductCode"},
        // The required checks come before the number checks.
        {"Update", {{"Quantity", ""}, {"UnitPrice", "abc"}}, true, false,
         "alert: Quantity: This field is required | focus Quantity"},
        {"Update", {{"UnitPrice", "abc"}}, true, false, "focus UnitPrice | alert: Unit Price: This field must be numeric"},
        {"Update", {{"Discount", "1e3"}}, true, false, "focus Discount | alert: Discount: This field must be numeric"},
        {"Update", {{"PackSize", "2.5"}}, true, false, "focus PackSize | alert: Pack Size: This field must be an integer"},
        {"Update", {{"OrderID", "x"}}, true, false, "focus OrderID | alert: Order ID: This field must be an integer"},
        {"Cancel", {{"ProductCode", ""}, {"UnitPrice", "abc"}}, true, true, ""},
        {"Delete", {}, false, false, "confirm: Are you sure you wish to delete this record?"},
        {"Delete", {{"ProductCode", ""}}, true, true, "confirm: Are you sure you wish to delete this record?"},
    };
    QStringList lines;
    for (const Case &c : cases) {
        // Each case starts from a fresh copy, so its changes do not carry over to the next one.
        // insert() replaces the value of a key that is already there.
        QJsonObject fields = valid;
        for (auto it = c.changes.begin(); it != c.changes.end(); ++it)
            fields.insert(it.key(), it.value());
        lines << QString::fromUtf8(
            QJsonDocument(QJsonObject{{"button", c.button}, {"answer", c.answer}, {"fields", fields}})
                .toJson(QJsonDocument::Compact));
    }
    // The validation script and the page script run in the same context, so EditFormValidate can
    // call the validation functions.
    const QList<QJsonObject> output =
        runUnderNode(node, dir.path(), formHarness, renderGlobal("Asp_ValidationJS.kvt"), lines, pageScript);
    ASSERT_EQ(output.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(lines.at(qsizetype(i)).toStdString());
        // As in the test above, the default is the opposite of the expected result, so a missing
        // result counts as a failure.
        EXPECT_EQ(output.at(qsizetype(i)).value("result").toBool(!cases[i].result), cases[i].result);
        EXPECT_EQ(eventsOf(output.at(qsizetype(i))).toStdString(), cases[i].events);
    }
}
