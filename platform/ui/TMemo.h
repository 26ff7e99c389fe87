#pragma once

#include "TCustomMemo.h"

// The memo that forms place.
class TMemo : public TCustomMemo {
    Q_OBJECT
public:
    using TCustomMemo::TCustomMemo;
};
