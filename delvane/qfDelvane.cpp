// The query designer library: its controls register their ProgIDs when the library loads.
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvUtility.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComRegistry.h"

namespace {
// These objects exist for their constructors, which run as the library's statics are initialised;
// no code here refers to them by name. Each hands over a ProgID with a function that makes a new
// object at each call and passes its ownership to the caller.
const ComRegistration designer(QStringLiteral("qfDelvane.dvDelvane"), [] { return std::make_unique<dvDelvane>(); });
const ComRegistration utility(QStringLiteral("qfDelvane.dvUtility"), [] { return std::make_unique<dvUtility>(); });
const ComRegistration gridPane(QStringLiteral("qfDelvane.dvGridPane"), [] { return std::make_unique<dvGridPane>(); });
const ComRegistration diagramPane(QStringLiteral("qfDelvane.dvDiagramPane"),
                                  [] { return std::make_unique<dvDiagramPane>(); });
const ComRegistration sqlPane(QStringLiteral("qfDelvane.dvSQLPane"), [] { return std::make_unique<dvSQLPane>(); });
} // namespace
