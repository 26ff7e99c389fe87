#include "TModuleFormat.h"

vdb::FormatSettings& ModuleFormatSettings()
{
    // Taken from the process's (the host's) when the module first asks;
    // the module then sets what differs.
    static vdb::FormatSettings settings = vdb::FormatSettings::defaults();
    return settings;
}
