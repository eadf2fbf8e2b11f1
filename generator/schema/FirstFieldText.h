// The one-value lookups of the schema objects (an attribute value, a code mapping): the text
// of a field of the first row a repository statement returns.
#pragma once

#include "generator/core/RepositoryStatement.h"

#include <QString>

// The field's text in the statement's first row (Null as ""); "" when it returns no row.
QString firstFieldText(const RepositoryStatement &statement, const QString &field);
