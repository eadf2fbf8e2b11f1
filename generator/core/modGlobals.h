// Process-wide state kept by start-up: the repository path and connection string, the folders,
// the five switches ("1" or "0", as the settings store holds them) and the one data-access object.
#pragma once

#include <QString>

#include <memory>

class UIDataLayer;

extern QString gInternalDBPath;
extern QString gInternalConnectionString;
extern QString gTemplateDir;
extern QString gScriptDir;
extern QString gExtractStoredProcs;
extern QString gStoredProcNoUpdate;
extern QString gStoredProcNoAsk;
extern QString gGenRecycle;
extern QString gGenOverwriteAsk;
extern std::unique_ptr<UIDataLayer> gUIDataLayer;
