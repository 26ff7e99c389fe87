/*
 * Turns an exception into something the user can read, and keeps the raw text for copying.
 * Translate is the entry point: it sends accounting failures to a listing screen and the rest to
 * the dialog, whose wording comes from a database function. When that work itself fails, it shows
 * the raw message, which needs no database. ExibirDialogo stores the technical text before the
 * modal loop starts, because the copy menu reads it while the dialog is open. The pictures are
 * painted in code by the helpers at the top.
 */
#include "U_Erro.h"

#include "EAbort.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "TApplication.h"
#include "TClipboard.h"
#include "TMemo.h"
#include "TQuery.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>

// The constructor does not set this pointer, so it stays null until the creator of the form
// assigns it.
TF_Erro* F_Erro = nullptr;

namespace {

const QColor navy(0, 0, 128);

// The dialog's background: white, with a soft blue band on the left and a
// thin frame, since the window has no border of its own.
QImage backgroundPicture()
{
    // A new QImage holds undefined pixels, hence the fill before any painting.
    QImage image(479, 209, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The gradient ends at x = 150, exactly where the filled rectangle ends, so the blue fades to
    // white without a visible edge.
    QLinearGradient band(0, 0, 150, 0);
    band.setColorAt(0, QColor(0x3A, 0x6E, 0xA5));
    band.setColorAt(1, Qt::white);
    painter.fillRect(QRect(0, 0, 150, 209), band);
    painter.setPen(QColor(0x0A, 0x24, 0x6A));
    // A one-pixel outline covers one pixel more than the given width and height: 478 x 208 reaches
    // the last column and row of the 479 x 209 image.
    painter.drawRect(0, 0, 478, 208);
    return image;
}

// The dialog's icon: a red disc with a white exclamation mark, on a
// transparent ground.
QImage iconPicture()
{
    QImage image(48, 49, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xC0, 0x20, 0x20));
    painter.setPen(QPen(QColor(0x80, 0x10, 0x10), 2));
    // The disc spans 2 to 46; its 2-pixel pen adds one pixel outside, so it reaches 1 to 47 and
    // fits the 48-pixel width.
    painter.drawEllipse(QRectF(2, 2, 44, 44));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Bar and dot share the disc's centre line: 21 + 3, 20.5 + 3.5 and 2 + 22 all give x = 24.
    painter.drawRoundedRect(QRectF(21, 10, 6, 20), 3, 3);
    painter.drawEllipse(QRectF(20.5, 33, 7, 7));
    return image;
}

// Brings every kind of line break to CR LF. The pair must come first in the pattern: "a\r\nb\nc"
// becomes "a\r\nb\r\nc", while matching a lone CR first would turn the pair into two breaks.
QString withCrLf(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return QString(text).replace(lineBreak, QStringLiteral("\r\n"));
}

// Runs a statement that returns no rows. A failure goes on to the caller, and the local query is
// destroyed either way.
void execute(const QString& statement)
{
    vdb::TQuery query;
    query.DatabaseName = QStringLiteral("Data_Base");
    query.SetSQL(statement);
    query.ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(TComponentOwner* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("F_Erro"));
    buildLayout();
}

void TF_Erro::buildLayout()
{
    SetCaption(QStringLiteral("Mensagem"));
    SetBorderStyle(bsNone);
    SetClientSize(479, 208);
    SetColor(Qt::white);
    SetPosition(poScreenCenter);

    // Created before the other controls because it fills the client area, and later siblings are
    // stacked above it.
    Image1 = new TImage(this, QStringLiteral("Image1"));
    Image1->SetAlign(alClient);
    Image1->SetPicture(backgroundPicture);
    Image1->SetTransparent(true);

    SpeedButton1 = new TSpeedButton(this, QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->SetCaption(QStringLiteral("&OK"));
    SpeedButton1->SetFlat(true);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    SpeedButton1->SetCaptionColor(navy);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->OnClick = [this](QObject* sender) { SpeedButton1Click(sender); };

    Image2 = new TImage(this, QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->SetPicture(iconPicture);
    Image2->SetTransparent(true);

    Memo1 = new TMemo(this, QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->SetReadOnly(true);
    Memo1->SetBorder(false);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Text, navy);
    Memo1->setPalette(palette);

    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new TMenuItem(PopupMenu1, QStringLiteral("Copiarinformaestcnicas1"));
    Copiarinformaestcnicas1->SetCaption(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->OnClick = [this](QObject* sender) { Copiarinformaestcnicas1Click(sender); };
    Fechar1 = new TMenuItem(PopupMenu1, QStringLiteral("Fechar1"));
    Fechar1->SetCaption(QStringLiteral("Fechar"));
    // Return closes the dialog through this item, which shares its handler with the OK button.
    Fechar1->SetShortCut(QKeySequence(Qt::Key_Return));
    Fechar1->OnClick = [this](QObject* sender) { SpeedButton1Click(sender); };
    ::SetPopupMenu(Memo1, PopupMenu1);

    SetActiveControl(Memo1);
}

void TF_Erro::Translate(QObject* /*Sender*/, const std::exception& E)
{
    // Taken once at the start, so that the catch block below still has the text after a failed
    // lookup.
    const QString mensagem = ExceptionMessage(E);
    try {
        // An accounting failure whose inconsistencies could not be listed
        // is shown as any other error: it is never passed over in silence.
        if (mensagem.contains(QStringLiteral("CTB_ONLINE"))) {
            if (!TratarFalhaContabil()) MostrarMensagem(mensagem);
        } else {
            MostrarMensagem(mensagem);
        }
    } catch (...) {
        // The lookup or the accounting statements failed: the user still
        // learns what went wrong, in the engine's own words.
        ExibirDialogo(mensagem, mensagem);
    }
}

// The accounting branch: record the inconsistencies, list them, then clear
// them again whatever happened in between. True when the list was shown.
bool TF_Erro::TratarFalhaContabil()
{
    // The pieces are joined without a separator, so the leading spaces are what keep BEGIN apart
    // from the procedure name. This call stands before the try: if recording fails, no clearing is
    // attempted.
    execute(QStringLiteral("BEGIN") + QStringLiteral("  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
            + QStringLiteral("END;"));
    bool mostrado = false;
    try {
        mostrado = MostrarInconsistencias();
    } catch (...) {
        // Clearing comes before the rethrow, so the recorded rows do not outlive a failed listing.
        ZerarInconsistencias();
        throw;
    }
    ZerarInconsistencias();
    return mostrado;
}

// Returns false when the query has no rows, which makes Translate fall back to the ordinary
// dialog; the form is then created but never shown.
bool TF_Erro::MostrarInconsistencias()
{
    F_ProcessarContabilizacaoInconsistencia = CreateForm<TF_ProcessarContabilizacaoInconsistencia>(&Application());
    TF_ProcessarContabilizacaoInconsistencia* relatorio = F_ProcessarContabilizacaoInconsistencia;
    // Releases the form on the empty return, on the normal return and when opening the query
    // raises.
    struct ReleaseAtEnd {
        TF_ProcessarContabilizacaoInconsistencia* form;
        ~ReleaseAtEnd() { form->Release(); }
    } releaseAtEnd{relatorio};
    // Closed first so that a query already open is run again and sees the rows just recorded.
    relatorio->Q_Inconsistencia->Close();
    relatorio->Q_Inconsistencia->Open();
    if (relatorio->Q_Inconsistencia->IsEmpty()) return false;
    relatorio->ShowModal();
    return true;
}

// Both steps travel as one block, so a failure of either reaches the caller as a single exception.
void TF_Erro::ZerarInconsistencias()
{
    execute(QStringLiteral("BEGIN") + QStringLiteral("  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
            + QStringLiteral("  DELETE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
}

// The lookup runs before the dialog opens; if it raises, nothing is on screen yet and Translate
// can still show the raw text.
void TF_Erro::MostrarMensagem(const QString& mensagemTecnica)
{
    ExibirDialogo(mensagemTecnica, MensagemDoServidor(mensagemTecnica));
}

QString TF_Erro::MensagemDoServidor(const QString& mensagemTecnica)
{
    vdb::TQuery query;
    query.DatabaseName = QStringLiteral("Data_Base");
    query.SetSQL(QStringLiteral("select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    // Bound as a parameter, so quotes inside an error message cannot break the statement.
    query.ParamByName(QStringLiteral("1")).SetAsString(mensagemTecnica);
    query.Open();
    return query.FieldByName(QStringLiteral("mensagem"))->AsString();
}

void TF_Erro::ExibirDialogo(const QString& mensagemTecnica, const QString& mensagemExibida)
{
    if (Visible()) {
        // A failure while the dialog is already up cannot open it again; the
        // open dialog keeps showing (and copying) its own error.
        Application().ShowException(mensagemExibida);
        return;
    }
    // Both texts must be in place before ShowModal, which returns only once the dialog is closed.
    // The technical text is kept afterwards for MensagemTecnica.
    sMensagemTecnica = mensagemTecnica;
    Memo1->SetText(withCrLf(mensagemExibida));
    ShowModal();
}

void TF_Erro::SpeedButton1Click(QObject* /*Sender*/)
{
    SetModalResult(mrOk);
}

// Copies the wording on screen followed by the raw text, each under its own heading, so the
// original error survives even when the server replaced it with a friendlier one.
void TF_Erro::Copiarinformaestcnicas1Click(QObject* /*Sender*/)
{
    const QString crlf = QStringLiteral("\r\n");
    Clipboard().SetAsText(QStringLiteral("****** Mensagem Exibida ******") + crlf + Memo1->Text() + crlf + crlf
                          + QStringLiteral("****** Mensagem Técnica ******") + crlf + sMensagemTecnica + crlf);
}
