// The query designer library: its controls register their ProgIDs when the library loads.
#include "platform/com/ComRegistry.h"
