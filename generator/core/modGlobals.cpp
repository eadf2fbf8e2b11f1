// Process-wide state kept by start-up.
#include "generator/core/modGlobals.h"

#include "generator/core/UIDataLayer.h"

QString gInternalDBPath;
QString gInternalConnectionString;
QString gTemplateDir;
QString gScriptDir;
QString gExtractStoredProcs;
QString gStoredProcNoUpdate;
QString gStoredProcNoAsk;
QString gGenRecycle;
QString gGenOverwriteAsk;
std::unique_ptr<UIDataLayer> gUIDataLayer;
