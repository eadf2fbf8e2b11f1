// A small shop database (customers, products, orders and their lines, one view) for a first
// connection to extract and generate from.
#pragma once

#include <QString>

// Writes the sample database to path; raises an error when it cannot. A file already at path
// is left alone.
void createSampleDatabase(const QString &path);

inline const QString SampleDatabaseFileName = QStringLiteral("KavoSample.db");
