#include "TModuleFormat.h"

vdb::FormatSettings& ModuleFormatSettings()
{
    // Taken from the process's (the host's regional settings) when the
    // module first asks and again when it starts; the module then sets what
    // differs.
    static vdb::FormatSettings settings = vdb::FormatSettings::defaults();
    return settings;
}
