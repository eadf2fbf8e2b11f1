// The rows a new repository holds: connection types, field types, the code-mapping attributes
// with a mapping for every field type, the delivered table and column attributes and
// properties, and the SQL reserved words.
#pragma once

#include <QStringList>

class RepositorySeed
{
public:
    // The INSERT statements that fill a freshly created repository.
    static QStringList statements();
    // The field types, as extraction and the stored-query store write them into Type.
    static QStringList fieldTypes();
    // The delivered code-mapping attributes.
    static QStringList mappingAttributes();
};
