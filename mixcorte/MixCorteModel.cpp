/*
 * Looks up weighing-mode and label codes in constant tables and builds the SQL for the mix, its
 * origin products and its derived products. The statement builders return a QStringList with one
 * entry per line and named parameters where values are needed; the two product searches return a
 * single QString with the mix key written in. Nothing here runs a statement or keeps state, so the
 * functions can be called in any order.
 */
#include "MixCorteModel.h"

#include "Errors.h"
#include "Variant.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace mixcorte {

// The distance from the start of the table is the position: "V" is found at index 1. The
// comparison is exact and case-sensitive, so "v" gives -1.
int weighingModePosition(QStringView code)
{
    const auto found = std::find_if(WeighingModes.begin(), WeighingModes.end(),
                                    [code](const WeighingMode& mode) { return mode.code == code; });
    return found == WeighingModes.end() ? -1 : int(found - WeighingModes.begin());
}

QString weighingModeCode(int position)
{
    // The bounds are checked while the position is still signed; -1, which weighingModePosition
    // returns for an unknown code, would become a huge index once cast to std::size_t.
    if (position < 0 || position >= int(WeighingModes.size())) return QString();
    return WeighingModes[std::size_t(position)].code.toString();
}

QString weighingModeText(QStringView code)
{
    const int position = weighingModePosition(code);
    return position < 0 ? QString() : WeighingModes[std::size_t(position)].text.toString();
}

QString labelOptionText(int code)
{
    // The table is searched and not indexed, because it follows the order of the screen and not
    // that of the codes: code 0 stands at index 1, code 1 at index 0.
    const auto found = std::find_if(LabelOptions.begin(), LabelOptions.end(),
                                    [code](const LabelOption& option) { return option.code == code; });
    return found == LabelOptions.end() ? QString() : found->text.toString();
}

// The statements below are sent exactly as written, blanks included.

QStringList mixInsertSql()
{
    return {
        QStringLiteral("INSERT INTO VORTA_PCP.MIX_CORTE"),
        QStringLiteral("  (ID_MIX_CORTE, DESCRICAO, FORMA_PESAGEM)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_MIX_CORTE, :DESCRICAO, :FORMA_PESAGEM)"),
    };
}

QStringList mixModifySql()
{
    // The key is both set and searched for, so a changed key still finds its row: going from 7 to
    // 9, SET writes 9 while WHERE looks for 7.
    return {
        QStringLiteral("UPDATE VORTA_PCP.MIX_CORTE"),
        QStringLiteral("SET"),
        QStringLiteral("  ID_MIX_CORTE = :ID_MIX_CORTE,"),
        QStringLiteral("  DESCRICAO = :DESCRICAO,"),
        QStringLiteral("  FORMA_PESAGEM = :FORMA_PESAGEM"),
        QStringLiteral("WHERE"),
        QStringLiteral("  ID_MIX_CORTE = :OLD_ID_MIX_CORTE"),
    };
}

QStringList mixDeleteSql()
{
    return {
        QStringLiteral("delete from vorta_pcp.mix_corte"),
        QStringLiteral("where"),
        QStringLiteral("  id_mix_corte = :OLD_id_mix_corte"),
    };
}

QStringList mixStoredSql()
{
    return {
        QStringLiteral("select 1 from vorta_pcp.mix_corte"),
        QStringLiteral(" where id_mix_corte = :id_mix_corte"),
    };
}

QStringList mixListSql()
{
    // The CASE repeats the codes and texts of WeighingModes, so a mode added or renamed there must
    // be changed here too, or the list and weighingModeText disagree. Any other code keeps its
    // row, with a null text. Computing the text inside TMP lets a WHERE that follows use
    // DESCRICAO_FORMA_PESAGEM like an ordinary column.
    return {
        QStringLiteral("SELECT TMP.ID_MIX_CORTE, TMP.DESCRICAO, TMP.FORMA_PESAGEM, TMP.DESCRICAO_FORMA_PESAGEM"),
        QStringLiteral("FROM (SELECT P.ID_MIX_CORTE, P.DESCRICAO,"),
        QStringLiteral("P.FORMA_PESAGEM,"),
        QStringLiteral("CASE P.FORMA_PESAGEM"),
        QStringLiteral("WHEN 'B' THEN 'Balança'"),
        QStringLiteral("WHEN 'V' THEN 'Virtual na Saída'"),
        QStringLiteral("WHEN 'T' THEN 'Totalmente Virtual'"),
        QStringLiteral("ELSE NULL"),
        QStringLiteral("END DESCRICAO_FORMA_PESAGEM"),
        QStringLiteral("FROM VORTA_PCP.MIX_CORTE P"),
        QStringLiteral("ORDER BY P.ID_MIX_CORTE) TMP"),
        QString(),
    };
}

QStringList originReadSql()
{
    // This is an inner join: an origin row whose product is absent from PRODUTO does not appear.
    // Product code and description come from that table, which is why the origin write statements
    // leave them out.
    return {
        QStringLiteral("select m.id_mix_corte_origem,"),
        QStringLiteral("       m.id_mix_corte,"),
        QStringLiteral("       m.sequencial_produto,"),
        QStringLiteral("       p.codigo_produto,"),
        QStringLiteral("       p.descricao descricao_produto"),
        QStringLiteral("  from vorta_pcp.mix_corte_origem m,"),
        QStringLiteral("       vorta_ven.produto p"),
        QStringLiteral(" where p.sequencial_produto = m.sequencial_produto"),
        QStringLiteral("   and m.id_mix_corte = :id_mix_corte"),
        QStringLiteral(" order by p.codigo_produto"),
    };
}

QStringList originInsertSql()
{
    return {
        QStringLiteral("insert into vorta_pcp.mix_corte_origem"),
        QStringLiteral("  (id_mix_corte_origem,"),
        QStringLiteral("   id_mix_corte,"),
        QStringLiteral("   sequencial_produto)"),
        QStringLiteral("values"),
        QStringLiteral("  (:id_mix_corte_origem,"),
        QStringLiteral("   :id_mix_corte,"),
        QStringLiteral("   :sequencial_produto)"),
    };
}

QStringList originModifySql()
{
    return {
        QStringLiteral("update vorta_pcp.mix_corte_origem"),
        QStringLiteral("   set id_mix_corte_origem = :id_mix_corte_origem,"),
        QStringLiteral("       id_mix_corte        = :id_mix_corte,"),
        QStringLiteral("       sequencial_produto  = :sequencial_produto"),
        QStringLiteral(" where id_mix_corte_origem = :old_id_mix_corte_origem"),
    };
}

QStringList originDeleteSql()
{
    return {
        QStringLiteral("delete vorta_pcp.mix_corte_origem"),
        QStringLiteral(" where id_mix_corte_origem = :old_id_mix_corte_origem"),
    };
}

QStringList derivedReadSql()
{
    // The (+) makes the pallet model an outer join: a row without a model still appears, with a
    // null description, whereas a row without a matching product drops out. The nvl on the label
    // option yields 0, the value of LabelPrint, so null reads as "Imprimir".
    return {
        QStringLiteral("select m.id_mix_corte_derivado,"),
        QStringLiteral("       m.id_mix_corte,"),
        QStringLiteral("       m.sequencial_produto,"),
        QStringLiteral("       nvl(m.reutiliza_etiqueta,0) reutiliza_etiqueta,"),
        QStringLiteral("       p.codigo_produto,"),
        QStringLiteral("       p.descricao descricao_produto,"),
        QStringLiteral("       m.percentual_peso_entrada,"),
        QStringLiteral("       nvl(m.paletizar,0) paletizar,"),
        QStringLiteral("       m.id_modelo_pallet,"),
        QStringLiteral("       mp.descricao descricao_modelo_pallet"),
        QStringLiteral("  from vorta_pcp.mix_corte_derivado m,"),
        QStringLiteral("       vorta_ven.produto p,"),
        QStringLiteral("       vorta_pcp.modelo_pallet mp"),
        QStringLiteral(" where mp.id_modelo_pallet(+) = m.id_modelo_pallet"),
        QStringLiteral("   and p.sequencial_produto   = m.sequencial_produto"),
        QStringLiteral("   and m.id_mix_corte         = :id_mix_corte"),
        QStringLiteral(" order by p.codigo_produto"),
    };
}

QStringList derivedInsertSql()
{
    return {
        QStringLiteral("insert into vorta_pcp.mix_corte_derivado"),
        QStringLiteral("  (id_mix_corte_derivado,"),
        QStringLiteral("   id_mix_corte,"),
        QStringLiteral("   sequencial_produto,"),
        QStringLiteral("   reutiliza_etiqueta,"),
        QStringLiteral("   percentual_peso_entrada,"),
        QStringLiteral("   paletizar,"),
        QStringLiteral("   id_modelo_pallet)"),
        QStringLiteral("values"),
        QStringLiteral("  (:id_mix_corte_derivado,"),
        QStringLiteral("   :id_mix_corte,"),
        QStringLiteral("   :sequencial_produto,"),
        QStringLiteral("   :reutiliza_etiqueta,"),
        QStringLiteral("   :percentual_peso_entrada,"),
        QStringLiteral("   :paletizar,"),
        QStringLiteral("   :id_modelo_pallet )"),
    };
}

QStringList derivedModifySql()
{
    // All the row's own columns are written back, changed or not. When the values come from
    // derivedReadSql, a label option or palletising that was null in the table is stored as 0
    // after the update.
    return {
        QStringLiteral("update vorta_pcp.mix_corte_derivado"),
        QStringLiteral("   set id_mix_corte_derivado = :id_mix_corte_derivado,"),
        QStringLiteral("       id_mix_corte          = :id_mix_corte,"),
        QStringLiteral("       sequencial_produto    = :sequencial_produto,"),
        QStringLiteral("       reutiliza_etiqueta    = :reutiliza_etiqueta,"),
        QStringLiteral("       percentual_peso_entrada = :percentual_peso_entrada,"),
        QStringLiteral("       paletizar             = :paletizar,"),
        QStringLiteral("       id_modelo_pallet      = :id_modelo_pallet"),
        QStringLiteral(" where id_mix_corte_derivado = :old_id_mix_corte_derivado"),
    };
}

QStringList derivedDeleteSql()
{
    return {
        QStringLiteral("delete vorta_pcp.mix_corte_derivado"),
        QStringLiteral(" where id_mix_corte_derivado = :old_id_mix_corte_derivado"),
    };
}

QStringList palletModelListSql()
{
    // The constant column ordem places the blank entry (0) before the models (1). ORDER BY 4
    // refers to it by position, so a column added before it must shift that number. The models
    // share the value 1 and have no set order among themselves.
    return {
        QStringLiteral(" select null ID_MODELO_PALLET, '' DESCRICAO, '' TIPO_PALLET, 0 ordem from dual"),
        QStringLiteral(" union"),
        QStringLiteral(" select M.ID_MODELO_PALLET,"),
        QStringLiteral("        M.DESCRICAO,"),
        QStringLiteral("        DECODE(M.TIPO,'P','Produto','M','Misto') TIPO_PALLET,"),
        QStringLiteral("        1 ordem"),
        QStringLiteral("   FROM VORTA_PCP.MODELO_PALLET M"),
        QStringLiteral("  WHERE M.ATIVO = 1"),
        QStringLiteral("  ORDER BY 4"),
    };
}

QStringList labelOptionListSql()
{
    // The ids are the values of LabelReuse, LabelPrint and LabelDoNotPrint and the texts repeat
    // LabelOptions, so both places must change together. With a null :forma_pesagem the comparison
    // is unknown, not true, and "Não Imprimir" is left out as it is for "B".
    return {
        QStringLiteral("select 1 id , 'Reutilizar' descricao from dual"),
        QStringLiteral("union all"),
        QStringLiteral("select 0 id , 'Imprimir' descricao from dual"),
        QStringLiteral("union all"),
        QStringLiteral("select 2 id , 'Não Imprimir' descricao from dual  where :forma_pesagem <> 'B'"),
    };
}

namespace {

// Each search is one line: its fixed text (split below only to be readable,
// the runs of blanks belong to it), the mix key as the engine writes a
// number, and the closing part.
QString productSearch(const QString& fixedText, double mixKey)
{
    // The check comes before any text is built, since an infinity or NaN has no form that could
    // stand as a number in the statement.
    if (!std::isfinite(mixKey))
        throw vdb::Exception(QStringLiteral("Chave de mix inválida para a pesquisa de produtos: ") + vdb::floatToText(mixKey));
    // The parenthesis closes the NOT EXISTS subquery, which fixedText must leave open by ending
    // right after "M.ID_MIX_CORTE = ". A key written as 12 thus gives "M.ID_MIX_CORTE = 12) ORDER
    // BY P.CODIGO_PRODUTO ASC".
    return fixedText + vdb::floatToText(mixKey) + QStringLiteral(") ORDER BY P.CODIGO_PRODUTO ASC");
}

} // namespace

QString originProductSearchSql(double mixKey)
{
    // Adjacent literals join into one line, so the leading blanks of each piece are what separates
    // it from the one before. The exclusion looks at this mix alone: a product that is an origin
    // of another mix is still offered.
    return productSearch(QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO \"Sequencial\","
                                        "        P.CODIGO_PRODUTO \"Código\","
                                        "        P.DESCRICAO \"Descrição\""
                                        "   FROM VORTA_VEN.PRODUTO P"
                                        "  WHERE P.TIPO_CLASSIFICACAO = 'CCO'"
                                        "   AND NOT EXISTS (SELECT 1"
                                        "                      FROM VORTA_PCP.MIX_CORTE_ORIGEM M"
                                        "                     WHERE M.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"
                                        "                       AND M.ID_MIX_CORTE = "),
                         mixKey);
}

QString derivedProductSearchSql(double mixKey)
{
    // There is no TIPO_CLASSIFICACAO filter here, and only MIX_CORTE_DERIVADO is checked, so an
    // origin product of the same mix can be offered as a derived product too.
    return productSearch(QStringLiteral("SELECT P.SEQUENCIAL_PRODUTO \"Sequencial\","
                                        "        P.CODIGO_PRODUTO \"Código\","
                                        "        P.DESCRICAO \"Descrição\""
                                        "   FROM VORTA_VEN.PRODUTO P"
                                        "  WHERE NOT EXISTS (SELECT 1"
                                        "                      FROM VORTA_PCP.MIX_CORTE_DERIVADO M"
                                        "                     WHERE M.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"
                                        "                       AND M.ID_MIX_CORTE = "),
                         mixKey);
}

} // namespace mixcorte
