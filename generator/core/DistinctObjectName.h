// The name an object's generated files and classes are named after.
#pragma once

#include <QString>

// Objects of one name under two owners (a.t and b.t in two schemas) would write the same files
// and classes: an object is named after its owner and name ("a_t") when another selected object
// of the project has its name (in any case) under another owner, and after its name alone
// otherwise, as always. storedName is the name as the repository stores it.
QString DistinctObjectName(const QString &projectName, const QString &storedName);
