#pragma once

#include "FormatSettings.h"

// The module's own date and number formats, first the process's (the
// host's) ones. Every date-to-text and text-to-date conversion of the module
// uses them; the host's are never touched (the UI layer is linked into each
// module on its own).
vdb::FormatSettings& ModuleFormatSettings();
