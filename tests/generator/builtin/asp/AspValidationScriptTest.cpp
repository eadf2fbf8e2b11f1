// The client-side validation script of the generated ASP site, generated from the fixture
// project and run under Node.js with recorders for the browser's confirm and alert boxes and for
// the focus of the checked control.
#include "tests/generator/builtin/asp/AspSiteFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Loads the script as a browser would (a classic script, so its "<!--" and "//-->" lines are
// comments), then runs one call per case and prints its result and the boxes and focus moves.
const char *harness = R"JS(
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

struct Case
{
    const char *call;
    const char *value;
    int length; // ValidateLength only, else -1
    bool answer; // the user's answer to a confirm box
    bool result;
    QStringList events;
};

QString caseLine(const Case &c)
{
    QJsonObject o{{"call", c.call}, {"value", c.value}, {"description", "Price"}, {"answer", c.answer}};
    if (c.length >= 0)
        o.insert("length", c.length);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

TEST_F(AspSiteTest, GeneratedValidationScriptAcceptsAndRefusesValuesAsTheEditPageExpects)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "Node.js is not installed (the test command installs it)";

    const QStringList numeric = {"focus", "alert: Price: This field must be numeric"};
    const QStringList integer = {"focus", "alert: Price: This field must be an integer"};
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

    const auto write = [&](const QString &name, const QString &text) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    };
    QStringList lines;
    for (const auto &c : cases)
        lines.append(caseLine(c));
    const QString script = write("Kavo_Validation.js", renderGlobal("Asp_ValidationJS.kvt"));
    const QString runner = write("run.js", QString::fromUtf8(harness));
    const QString input = write("cases.txt", lines.join('\n') + '\n');

    QProcess process;
    process.start(node, {runner, script, input});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QList<QByteArray> output = process.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(output.size(), qsizetype(std::size(cases)));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(std::string(c.call) + "(\"" + c.value + "\")");
        const QJsonObject got = QJsonDocument::fromJson(output.at(qsizetype(i))).object();
        EXPECT_EQ(got.value("result").toBool(!c.result), c.result);
        QStringList events;
        for (const auto &e : got.value("events").toArray())
            events.append(e.toString());
        EXPECT_EQ(events.join(" | ").toStdString(), c.events.join(" | ").toStdString());
    }
}
