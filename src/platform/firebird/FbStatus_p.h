#pragma once

#include "FbConnection.h"

#include <ibase.h>

// The engine's status vector as an FbError: its texts joined with CR LF,
// the SQLCODE and every error code.
FbError errorFromStatus(const ISC_STATUS *status);
