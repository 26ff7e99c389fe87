#include "TModuleFormat.h"

vdb::FormatSettings& ModuleFormatSettings()
{
    static vdb::FormatSettings settings;
    return settings;
}
