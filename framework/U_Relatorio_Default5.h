#pragma once

// The module's default report page: A4 portrait with 10 mm margins, a page
// header with the company logo and the report's title, and a page footer
// with the product line, the print date and time and the page number.
// Positions are in screen pixels (96 per inch); 718 is the printable width
// of the portrait page.

#include "TQuickRep.h"

class TF_Relatorio_Default5 : public TQuickRep {
    Q_OBJECT
public:
    explicit TF_Relatorio_Default5(TComponentOwner* owner);

    TQRBand* QRBand2;
    TQRImage* QRImage1;
    TQRLabel* QRLabel1;
    TQRShape* QRShape2;
    TQRBand* QRBand4;
    TQRShape* ShapeRodape;
    TQRLabel* QRLabel4;
    TQRLabel* QRLabel5;
    TQRSysData* QRSysData1;
    TQRLabel* QRLabel6;
    TQRSysData* QRSysData2;

    void QuickRepBeforePrint(QObject* Sender, bool& PrintReport);
    void QRBand2BeforePrint(QObject* Sender, bool& PrintBand);
    // Puts the current company's logo into QRImage1, once per report; with
    // no logo (or any failure) the image prints empty.
    void CarregaLogotipo();

private:
    void buildPageHeader();
    void buildPageFooter();
};
