// The records of the built-in templates: what each template is, where its output goes and which
// attributes it declares. TemplateText answers from these records; nothing else reads them.
#pragma once

#include <QList>
#include <QString>

namespace builtin {

// One declared attribute. Check and Required are "True" or "False"; List holds the choices
// joined by "|"; Level is "Global", "Table" or "Column".
struct AttributeRecord
{
    QString name;
    QString description;
    QString check;
    QString list;
    QString required;
    QString level;
};

struct TemplateRecord
{
    QString fileName;
    QString group;
    QString name;
    QString description;
    QString outputFileName;
    QString type;
    QString attributeReference;
    QList<AttributeRecord> attributes; // in catalogue position order, position 1 first
};

// The 56 records in catalogue order (index 1 of the catalogue is element 0).
const QList<TemplateRecord> &templateRecords();

} // namespace builtin
