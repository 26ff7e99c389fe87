#include "U_MixCorteDetalhe.h"

#include "MixCorteModel.h"
#include "U_MixCorte.h"

namespace {

TLabel* caption(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* label = new TLabel(parent, name);
    label->SetCaption(text);
    label->move(left, top);
    return label;
}

} // namespace

TF_MixCorteDetalhe::TF_MixCorteDetalhe(TF_MixCorte* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_MixCorteDetalhe"));
    SetCaption(QStringLiteral("Mix de Cortes Detalhes"));
    SetClientSize(780, 441);
    vdb::TDataSource* mixSource = owner->DS_MainTable;

    pnlDados = new TPanel(this, QStringLiteral("pnlDados"));
    pnlDados->SetAlign(alTop);
    pnlDados->setFixedHeight(103);
    pnlDados->SetBevelOuter(bvNone);

    lblCodigo = caption(pnlDados, QStringLiteral("lblCodigo"), QStringLiteral("Código"), 12, 8);
    txtCodigo = new TDBText(pnlDados, QStringLiteral("txtCodigo"));
    txtCodigo->setGeometry(12, 24, 90, 21);
    QFont bold = txtCodigo->font();
    bold.setBold(true);
    txtCodigo->setFont(bold);
    txtCodigo->setStyleSheet(QStringLiteral("color: navy"));
    txtCodigo->SetDataSource(mixSource);
    txtCodigo->SetDataField(QStringLiteral("ID_MIX_CORTE"));

    lblDescricao = caption(pnlDados, QStringLiteral("lblDescricao"), QStringLiteral("Descrição"), 112, 8);
    edtDescricao = new TDBEdit(pnlDados, QStringLiteral("edtDescricao"));
    edtDescricao->setGeometry(112, 24, 656, 21);
    edtDescricao->SetCharCase(ecUpperCase);
    edtDescricao->SetDataSource(mixSource);
    edtDescricao->SetDataField(QStringLiteral("DESCRICAO"));

    Label1 = caption(pnlDados, QStringLiteral("Label1"), QStringLiteral("Pesagem"), 12, 52);
    RGFormaPesagem = new TcxDBRadioGroup(pnlDados, QStringLiteral("RGFormaPesagem"));
    RGFormaPesagem->setGeometry(12, 66, 756, 32);
    RGFormaPesagem->SetColumns(3);
    for (const mixcorte::WeighingMode& mode : mixcorte::WeighingModes)
        RGFormaPesagem->AddItem(mode.text.toString(), mode.code.toString());
    RGFormaPesagem->SetDataSource(mixSource);
    RGFormaPesagem->SetDataField(QStringLiteral("FORMA_PESAGEM"));

    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(alClient);
    tsProdutosOrigem = new TTabSheet(PageControl1, QStringLiteral("tsProdutosOrigem"));
    tsProdutosOrigem->SetCaption(QStringLiteral("Produtos Origem"));
    tsProdutosDerivados = new TTabSheet(PageControl1, QStringLiteral("tsProdutosDerivados"));
    tsProdutosDerivados->SetCaption(QStringLiteral("Produtos Derivados"));
}
