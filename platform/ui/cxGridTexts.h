#pragma once

#include "TcxLocalizer.h"

// The grid layer's built-in texts (English, as the grid library ships them),
// by the ids a translation file uses.
namespace cxGridTexts {

inline QString NoDataInfoText()
{
    return cxGetResourceString("scxGridNoDataInfoText", QStringLiteral("<No data to display>"));
}

inline QString DeletingConfirmationText()
{
    return cxGetResourceString("scxGridDeletingConfirmationText", QStringLiteral("Delete record?"));
}

inline QString DeletingSelectedConfirmationText()
{
    return cxGetResourceString("scxGridDeletingSelectedConfirmationText", QStringLiteral("Delete all selected records?"));
}

inline QString GroupByBoxCaption()
{
    return cxGetResourceString("scxGridGroupByBoxCaption", QStringLiteral("Drag a column header here to group by that column"));
}

} // namespace cxGridTexts
