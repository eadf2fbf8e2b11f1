// The look the generator's dialogs share lives with the platform's forms, where the
// connection-string dialog that the designer library shows uses it too.
#pragma once

#include "platform/forms/DialogLook.h"
