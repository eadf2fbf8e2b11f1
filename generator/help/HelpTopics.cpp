// The sections of the help book and the context numbers that open them.
#include "generator/help/HelpTopics.h"

#include <QDir>
#include <QFileInfo>

const QList<HelpSection> &helpSections()
{
    // The numbers are those of the main window's pages (intro 10000, project and schema problems
    // 1100, global properties 1400, templates 1500, tables and parameters 1600, attribute values
    // and columns 1700, deployment 1800, code maps 1925, attribute definitions 1950), of the pages
    // and editors of connections (1200), relationships (1710) and validators (1720), of the lookup
    // editor (1730), the table selection (1610), the settings (2100), the property editor (1975)
    // and the attribute wizard (2000).
    static const QList<HelpSection> sections = {
        {QStringLiteral("getting-started"), QStringLiteral("Getting started"), {10000}},
        {QStringLiteral("connections"), QStringLiteral("Connections"), {1200}},
        {QStringLiteral("extraction"), QStringLiteral("Extracting the schema"), {1610}},
        {QStringLiteral("projects"), QStringLiteral("Projects and schema problems"), {1100}},
        {QStringLiteral("tables"), QStringLiteral("The table selection tree"), {1600}},
        {QStringLiteral("properties"), QStringLiteral("Project properties and template attributes"), {1400}},
        {QStringLiteral("attributes"), QStringLiteral("Table and column attributes"), {1700}},
        {QStringLiteral("definitions"), QStringLiteral("Defining properties and attributes"), {1950}},
        {QStringLiteral("property-editor"), QStringLiteral("The property and attribute editor"), {1975}},
        {QStringLiteral("code-maps"), QStringLiteral("Code maps"), {1925}},
        {QStringLiteral("relationships"), QStringLiteral("Relationships"), {1710}},
        {QStringLiteral("validators"), QStringLiteral("Validators"), {1720}},
        {QStringLiteral("lookups"), QStringLiteral("Lookups"), {1730}},
        {QStringLiteral("wizard"), QStringLiteral("The attribute wizard"), {2000}},
        {QStringLiteral("templates"), QStringLiteral("Templates"), {1500}},
        {QStringLiteral("template-language"), QStringLiteral("The template language"), {}},
        {QStringLiteral("generating"), QStringLiteral("Generating and deployment folders"), {1800}},
        {QStringLiteral("query-windows"), QStringLiteral("The query windows"), {}},
        {QStringLiteral("settings"), QStringLiteral("Settings"), {2100}},
        {QStringLiteral("troubleshooting"), QStringLiteral("Troubleshooting"), {}},
    };
    return sections;
}

const HelpSection *helpSectionOf(int contextId)
{
    for (const HelpSection &section : helpSections())
        if (section.contexts.contains(contextId))
            return &section;
    return nullptr;
}

QString helpTopicPath(const QString &helpFile, int contextId)
{
    const HelpSection *section = helpSectionOf(contextId);
    if (!section)
        return QString();
    return QDir(QFileInfo(helpFile).path()).filePath(HelpBookFolder + QLatin1Char('/') + section->id + QStringLiteral(".htm"));
}
