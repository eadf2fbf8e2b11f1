// How the designer reads SQL text on its connection: the one choice of reading that the criteria
// parser and the SQL pane share, so that both find the same quoted parts and comments.
#pragma once

#include "platform/ado/SqlReader.h"

class dvDelvane;

// The reading of the designer's database as its session reads now (PostgreSQL's
// standard_conforming_strings, MariaDB's sql_mode), with the provider's own name quotes where they
// are none the reading knows; a database not known here reads only what every database reads
// alike. No designer: that common reading.
ado::SqlReader designerTextReading(dvDelvane *designer);
