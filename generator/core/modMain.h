// Start-up of the program.
#pragma once

#include <QString>

// Holds the program's title, product line and version strings, and declares its Main function.
inline const QString ProgramTitle = QStringLiteral("Kavogen");
inline const QString ProgramProductLine = QStringLiteral("Kavogen database code generator");
inline const QString ProgramVersion = QStringLiteral("1.0.0");

int Main(int argc, char *argv[]);
