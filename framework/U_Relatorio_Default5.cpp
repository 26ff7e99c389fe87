/*
 * Builds a base report page with a header band for logo and title and a footer band for issue time
 * and page number. The constructor sets page size, margins and orientation before it adds the
 * bands, since the rules copy the band width as they are built. The header starts with a drawn
 * placeholder, which CarregaLogotipo replaces when printing begins. Both the report's and the
 * header band's BeforePrint call it, and the Tag of QRImage1 keeps the second call from loading
 * again.
 */
#include "U_Relatorio_Default5.h"

#include "data/U_VORTA.h"

#include <QPainter>

namespace {

// Points from the platform's pixel heights (96 per inch).
double points(int pixelHeight)
{
    // For example, the report's base font of 13 pixels becomes 13 * 72 / 96 = 9.75 points.
    return pixelHeight * 72.0 / 96.0;
}

QFont arial(double pointSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    return font;
}

// What the logo box shows at design time, before a company logo replaces it.
QImage designTimeLogo()
{
    // The same 145 by 47 pixels as QRImage1, so the placeholder fills the box without being
    // scaled.
    QImage image(145, 47, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("LOGOTIPO"));
    return image;
}

TQRLabel* footerLabel(TQRBand* band, const QString& name, const QString& caption, double left)
{
    auto* label = new TQRLabel(band, name);
    label->Caption = caption;
    label->Left = left;
    // Just below the footer's rule, which ends at 4 + 3 = 7.
    label->Top = 8;
    label->Font = arial(10);
    return label;
}

} // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5(TComponentOwner* owner)
    : TQuickRep(owner, QStringLiteral("QuickRep"), TQRUnits::Pixels)
{
    PageSize = QPageSize::A4;
    MarginsMm = QMarginsF(10, 10, 10, 10);
    SetOrientation(QPageLayout::Portrait);
    FirstPageHeader = true;
    LastPageFooter = true;
    PrintIfEmpty = true;
    ReportTitle = QStringLiteral("Visualização");
    Font = arial(points(13));
    buildPageHeader();
    buildPageFooter();
    // A report that assigns its own BeforePrint replaces this handler; the header band's handler
    // then still loads the logo.
    BeforePrint = [this](TQuickRep* sender, bool& print) { QuickRepBeforePrint(sender, print); };
}

void TF_Relatorio_Default5::buildPageHeader()
{
    QRBand2 = AddBand(TQRBandType::rbPageHeader, QStringLiteral("QRBand2"));
    QRBand2->Height = 56;
    QRBand2->BeforePrint = [this](TQRBand* sender, bool& print) { QRBand2BeforePrint(sender, print); };

    QRImage1 = new TQRImage(QRBand2, QStringLiteral("QRImage1"));
    QRImage1->Left = 4;
    QRImage1->Top = 2;
    QRImage1->Width = 145;
    QRImage1->Height = 47;
    QRImage1->Stretch = true;
    QRImage1->Picture = designTimeLogo();

    QRLabel1 = new TQRLabel(QRBand2, QStringLiteral("QRLabel1"));
    QRLabel1->Caption = QStringLiteral("Título do Relatório");
    QRLabel1->AlignToBand = true;
    QRLabel1->Alignment = TQRAlignment::taRightJustify;
    QRLabel1->Top = 26;
    QRLabel1->Height = 22;
    QRLabel1->Font = arial(14);
    QRLabel1->Color = Qt::white;

    QRShape2 = new TQRShape(QRBand2, QStringLiteral("QRShape2"));
    QRShape2->Left = 0;
    // The rule starts where the logo ends, 2 + 47 = 49, and ends at 54, inside the band's height
    // of 56.
    QRShape2->Top = 49;
    QRShape2->Width = QRBand2->Width();
    QRShape2->Height = 5;
}

void TF_Relatorio_Default5::buildPageFooter()
{
    QRBand4 = AddBand(TQRBandType::rbPageFooter, QStringLiteral("QRBand4"));
    QRBand4->Height = 33;

    ShapeRodape = new TQRShape(QRBand4, QStringLiteral("ShapeRodape"));
    ShapeRodape->Left = 0;
    ShapeRodape->Top = 4;
    ShapeRodape->Width = QRBand4->Width();
    ShapeRodape->Height = 3;

    QRLabel4 = footerLabel(QRBand4, QStringLiteral("QRLabel4"), QStringLiteral(" VORTA - Sistemas Corporativos"), 0);
    QRLabel4->AlignToBand = true;
    QRLabel5 = footerLabel(QRBand4, QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"), 388);

    QRSysData1 = new TQRSysData(QRBand4, QStringLiteral("QRSysData1"));
    QRSysData1->Data = TQRSysDataType::qrsDateTime;
    QRSysData1->Left = 446;
    QRSysData1->Top = 8;
    QRSysData1->Font = arial(10);

    QRLabel6 = footerLabel(QRBand4, QStringLiteral("QRLabel6"), QStringLiteral("Página:"), 624);

    QRSysData2 = new TQRSysData(QRBand4, QStringLiteral("QRSysData2"));
    QRSysData2->Data = TQRSysDataType::qrsPageNumber;
    QRSysData2->AlignToBand = true;
    QRSysData2->Alignment = TQRAlignment::taRightJustify;
    // The box ends at 672 + 46 = 718, the right edge of the printable width.
    QRSysData2->Left = 672;
    QRSysData2->Width = 46;
    QRSysData2->Top = 8;
    QRSysData2->Font = arial(10);
}

void TF_Relatorio_Default5::QuickRepBeforePrint(QObject* /*Sender*/, bool& /*PrintReport*/)
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint(QObject* /*Sender*/, bool& /*PrintBand*/)
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::CarregaLogotipo()
{
    // A disabled image is left alone, and a Tag other than 0 means the logo was already handled.
    // The Tag is set before loading, so a failed load is not tried again at the next page header.
    if (!QRImage1->Enabled || QRImage1->Tag != 0) return;
    QRImage1->Tag = 1;
    try {
        const std::unique_ptr<QImage> logo = LogotipoEmpresa();
        // A null result clears the picture, so that the placeholder is not printed in place of a
        // logo.
        QRImage1->Picture = logo ? *logo : QImage();
    } catch (...) {
        // A logo must never stop the printing: the image stays empty.
        QRImage1->Picture = QImage();
    }
}
