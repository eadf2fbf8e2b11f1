// Reading INI values.
#include "generator/core/modAPI.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(IniFiles, ReadIniValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kavotool.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section under test differs from the lookups in letter case, in blanks inside the
    // brackets and around the value, and in line ends. FirstName also stands in [Other] and
    // LastName in the section after it, so a search that ignored section bounds would return Wrong
    // or Late.
    f.write("; settings\n[Other]\nFirstName=Wrong\n\n[ reg ]\r\nFIRSTNAME = Ada \r\nEmpty=\r\nQuoted='a b'\r\nLong="
            + QByteArray(600, 'x') + "\r\n[Next]\nLastName=Late\n");
    f.close();
    struct Case { const char *section, *key, *value; };
    const Case cases[] = {
        {"REG", "FirstName", "Ada"}, {"REG", "Empty", ""},    {"REG", "Missing", ""}, {"REG", "Quoted", "a b"},
        {"REG", "LastName", ""},     {"Other", "FirstName", "Wrong"}, {"None", "FirstName", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ReadIniValue(path, c.section, c.key), c.value);
    }
    // The 600 characters stored come back cut to 511, not refused.
    EXPECT_EQ(ReadIniValue(path, "REG", "Long").size(), 511);
    EXPECT_EQ(ReadIniValue(dir.filePath("missing.ini"), "REG", "FirstName"), "");
}
