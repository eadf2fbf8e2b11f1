// The catalogue of the built-in templates and the texts of the templates and the two script files,
// compiled into the program. Each user creates its own read-only object.
#pragma once

#include <QDate>
#include <QString>

class TemplateText
{
public:
    // Error raised for a name that is neither a built-in template nor a script file.
    static constexpr long UnknownFileNameError = -2147221503;
    static const QString UnknownFileNameText;

    QDate ReleaseDate() const;
    int Count() const;

    // Indexed properties: index 1 to Count(); any other raises error 9.
    QString TemplateFileName(int index) const;
    QString GroupName(int index) const;
    QString TemplateName(int index) const;
    QString Description(int index) const;
    QString OutputFileName(int index) const;
    QString TemplateType(int index) const;
    QString AttributeCount(int index) const;
    QString DeploymentSubDir(int index) const;
    QString Dependencies(int index) const;
    QString AttributeReference(int index) const;

    // The attribute record (template, attribute): template 1 to Count(), attribute 0 to 100, else
    // error 9. Record 0 and records above the template's attribute count are empty.
    void GetTemplateAttribute(int templateIndex, int attributeIndex, QString &templateFileName,
                              QString &attributeName, QString &description, QString &check, QString &list,
                              QString &required, QString &level) const;

    // The full text of a built-in template or of "TableScripts.kvs" / "ColumnScripts.kvs", names
    // compared exactly, every line ended by CR LF.
    QString GetFileText(const QString &fileName) const;
};
