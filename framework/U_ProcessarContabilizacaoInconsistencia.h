#pragma once

// The accounting inconsistencies that the server recorded when the host's
// online accounting failed: a read-only list and its printed report. The
// error dialog opens it (modally, only when there are rows) and empties the
// table once it is closed.

#include "C_Form5.h"
#include "TDBPipeline.h"
#include "TQuery.h"
#include "TQuickRep.h"
#include "TToolButton.h"
#include "TcxGrid.h"
#include "TcxGridTableView.h"

#include <QString>

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(TComponentOwner* owner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    vdb::TQuery* Q_Inconsistencia;
    vdb::TDataSource* DS_Inconsistencia;
    TDBPipeline* Q_Relatorio;

    TToolButton* ToolButton1;
    TSpeedButton* B_Imprime;
    TcxGrid* cxGrid1;
    TcxGridDBTableView* cxGrid1DBTableView1;
    TcxGridDBColumn* cxGrid1DBTableView1CODIGO_EMPRESA;
    TcxGridDBColumn* cxGrid1DBTableView1DATA;
    TcxGridDBColumn* cxGrid1DBTableView1CHAVE;
    TcxGridDBColumn* cxGrid1DBTableView1ESPECIE;
    TcxGridDBColumn* cxGrid1DBTableView1DOCUMENTO;
    TcxGridDBColumn* cxGrid1DBTableView1DESCRICAO;
    TcxGridLevel* cxGrid1Level1;

    // The printed report: title, company and period, column headings, one
    // block per inconsistency with its whole description, footer with the
    // date and page number.
    TQuickRep* Relatorio;
    TQRLabel* pplbEmpresa;
    TQRLabel* pplbPeriodo;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender);
    void RelatorioBeforePrint(QObject* Sender);

private:
    void buildScreen();
    void buildReport();
    void buildReportHeader();
    void buildReportDetail();
    void buildReportFooter();
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
