#pragma once

// The root of the framework's simple screens: a window with a white tool bar
// strip across its top. It has no code of its own.

#include "TBevel.h"
#include "TForm.h"
#include "TPanel.h"
#include "TToolBar.h"

class TF_Global_Form5 : public TForm {
    Q_OBJECT
public:
    explicit TF_Global_Form5(TComponentOwner* owner);

    TPanel* Panel_ToolBar;
    TBevel* Bevel_Panel;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TPanel* Panel_Separator_1;
};
