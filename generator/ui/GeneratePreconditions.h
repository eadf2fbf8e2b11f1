// The checks that the Generate command runs, in order, before it starts a generation run. The
// first that fails shows its message (or leaves the message to the operation that failed) and
// no run starts.
#pragma once

#include <QString>

namespace GenerateMessages {
inline const QString NoProjectRow = QStringLiteral("You must select a deployment directory before you can continue");
inline const QString NoFolder = QStringLiteral("You have not entered a deployment directory for your selected option");
inline const QString NoConnection =
    QStringLiteral("You must select a database connection in the Connection frame before you can generate code");
inline const QString NotExtracted =
    QStringLiteral("You need to extract the database schema through the Project Settings before you can generate code");
inline const QString NoTable = QStringLiteral("You must selected at least one table to generate from");
inline const QString NoTemplate = QStringLiteral("You must selected at least one template to generate");
inline const QString NoProject = QStringLiteral("You must select a project before you will be able to generate");
QString missingProperties(const QString &list);
QString schemaErrors();
} // namespace GenerateMessages

// True when the project named may be generated; otherwise the user has been told why. A missing
// deployment folder the user agrees to create is created only when every check has passed.
bool checkGeneratePreconditions(const QString &projectName);
