/*
 * Lets the user put together filter criteria as rows and applies them to a query handed in by the
 * caller. Filtro leads the way: it shows the dialog on the rows of Q_Criterio, has conditionLines
 * turn them into SQL conditions, tries these on QryTeste and rewrites the caller's query when the
 * trial opens. The helpers in the unnamed namespace turn an operator word and the typed values
 * into SQL text according to the field's type, and report a refusal instead of text when a value
 * does not fit. ParametersValues carries the query's parameter values across the change of
 * statement, and OK tells the caller whether the filter was applied.
 */
#include "C_FiltroGlobal2.h"

#include "FormParts.h"
#include "MessageDlg.h"
#include "StatementLayout.h"
#include "data/U_Datamodule_Library.h"
#include "TField.h"

#include <QFont>
#include <QPalette>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace {

// The edit handlers compare the operator box with these two words, so they must be spelled as in
// criterionOperators.
constexpr QLatin1StringView operatorNull{"NULO"};
constexpr QLatin1StringView operatorBetween{"ENTRE"};

// How the value text of an operator is made from the row's values.
enum class ValueForm { First, Both, StartsWith, EndsWith, Contains, List, None };

// Ties the word shown in the box to its SQL operator and to the form of its value. The word is
// also what the OPERADOR column stores and what findOperator looks up, so a changed word has to be
// changed at its other uses too, such as the "IGUAL" set for new rows.
struct CriterionOperator {
    const char* word;
    const char* sql;
    ValueForm form;
};

// In the order the operator box shows them.
constexpr CriterionOperator criterionOperators[] = {
    {"CONTENDO", "LIKE", ValueForm::Contains}, {"DENTRO", "IN", ValueForm::List},
    {"DIFERENTE", "<>", ValueForm::First},     {"ENTRE", "BETWEEN", ValueForm::Both},
    {"FINALIZADO", "LIKE", ValueForm::EndsWith}, {"IGUAL", "=", ValueForm::First},
    {"INICIADO", "LIKE", ValueForm::StartsWith}, {"MAIOR", ">", ValueForm::First},
    {"MAIOR IGUAL", ">=", ValueForm::First},   {"MENOR", "<", ValueForm::First},
    {"MENOR IGUAL", "<=", ValueForm::First},   {"NULO", "IS NULL", ValueForm::None},
};

// The comparison is exact, including case. An empty or unknown word gives null, which
// conditionLines treats as an error in the criterion. The pointer leads into the constant table
// and stays valid.
const CriterionOperator* findOperator(const QString& word)
{
    for (const CriterionOperator& op : criterionOperators) {
        if (word == QLatin1String(op.word))
            return &op;
    }
    return nullptr;
}

// Why a criterion row cannot become a condition.
enum class Refusal { None, Date, Criterion };

// Cuts off all characters up to and including the blank at both ends, so tabs and other control
// characters go too. A text of nothing but blanks becomes empty, because the first loop stops at
// the end and the second has nothing left to do.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) <= QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) <= QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

// The quotes make Oracle take the name as written, including case and blanks. A name such as A"B
// becomes "A""B".
QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Doubling keeps a quote in the value from ending the literal: d'agua becomes 'd''agua'.
QString quotedPiece(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A text in single quotes, each quote inside doubled. The statement's lines
// are searched for the marker comments, so a literal never holds a comment
// opener: it is cut between '/' and '*' into pieces joined with ||.
QString textLiteral(const QString& text)
{
    const QStringList parts = text.split(QStringLiteral("/*"));
    QStringList pieces;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString before = i > 0 ? QStringLiteral("*") : QString();
        const QString after = i + 1 < parts.size() ? QStringLiteral("/") : QString();
        pieces << quotedPiece(before + parts.at(i) + after);
    }
    return pieces.join(QStringLiteral(" || "));
}

bool isPlainNumber(const QString& text)
{
    // The number goes into the statement without quotes, so the pattern must cover the whole text.
    // It accepts -12.5 and 7, and refuses 1,5 as well as +3, .5, 1e3 and an empty text.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// The literal of `value` for `field`: a quoted text for a text field, a
// TO_DATE call for a date field, the number as typed for any other field.
std::optional<QString> literalOf(const vdb::TField& field, const QString& value,
                                 const vdb::FormatSettings& format, Refusal& refusal)
{
    // Whenever no literal is returned, `refusal` has been set to the reason, and the callers rely
    // on that. On success it is left untouched.
    switch (field.DataType()) {
    case vdb::TFieldType::ftString: return textLiteral(value);
    case vdb::TFieldType::ftDateTime: {
        double days = 0;
        if (!format.parseDateExactly(value, days)) {
            refusal = Refusal::Date;
            return std::nullopt;
        }
        // The text is written again from the parsed day instead of being passed on as typed.
        // Oracle lets the punctuation in the text differ from the dashes of the mask. Without a
        // time part, the literal stands for midnight of that day.
        return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')").arg(format.formatDateTimeAs(QStringLiteral("dd/mm/yyyy"), days));
    }
    default:
        // The pattern operators add % before the value gets here, so CONTENDO, INICIADO and
        // FINALIZADO are refused for a number field: %12% is not a plain number.
        if (!isPlainNumber(value)) {
            refusal = Refusal::Criterion;
            return std::nullopt;
        }
        return value;
    }
}

// The items of a list typed with commas, each trimmed and taken out of the
// single quotes it may stand in, written as literals joined by commas.
std::optional<QString> listOf(const vdb::TField& field, const QString& typed, const vdb::FormatSettings& format,
                              Refusal& refusal)
{
    // For a text field, the input a, 'b' becomes ('a','b'); for a number field, 1, 2,3 becomes
    // (1,2,3). The split looks at commas alone, so a comma inside quotes also separates two items.
    QStringList literals;
    for (const QString& part : typed.split(QLatin1Char(','))) {
        QString item = trimBlanks(part);
        // The length test is for a lone quote, which both starts and ends the item and is kept as
        // text.
        if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
            item = item.mid(1, item.size() - 2);
        // One bad item refuses the whole list. In a number list this includes an empty item, as in
        // 1,,2.
        const std::optional<QString> literal = literalOf(field, item, format, refusal);
        if (!literal)
            return std::nullopt;
        literals << *literal;
    }
    return QLatin1Char('(') + literals.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Gives the text that follows the SQL operator. No value means a refusal, whereas an empty string
// is a success and belongs to IS NULL, which takes no value; callers must keep the two apart.
std::optional<QString> valueText(const CriterionOperator& op, const vdb::TField& field, const QString& first,
                                 const QString& second, const vdb::FormatSettings& format, Refusal& refusal)
{
    const auto literal = [&](const QString& value) { return literalOf(field, value, format, refusal); };
    switch (op.form) {
    case ValueForm::First: return literal(first);
    // Both limits have to be usable, and the lower one is checked first. The values 10 and 20 of a
    // number field give 10 AND 20, to stand behind BETWEEN.
    case ValueForm::Both: {
        const std::optional<QString> low = literal(first);
        if (!low)
            return std::nullopt;
        const std::optional<QString> high = literal(second);
        if (!high)
            return std::nullopt;
        return *low + QStringLiteral(" AND ") + *high;
    }
    // The % is added before the literal is made, so that it ends up inside the quotes: ab becomes
    // 'ab%'.
    case ValueForm::StartsWith: return literal(first + QLatin1Char('%'));
    case ValueForm::EndsWith: return literal(QLatin1Char('%') + first);
    case ValueForm::Contains: return literal(QLatin1Char('%') + first + QLatin1Char('%'));
    case ValueForm::List: return listOf(field, first, format, refusal);
    case ValueForm::None: return QString();
    }
    return std::nullopt;
}

// Any other text gives an empty word. Between two conditions this makes a statement that the
// database rejects, so the trial in Filtro catches it.
QString connectorWord(const QString& connector)
{
    if (connector == QLatin1String("E"))
        return QStringLiteral("AND");
    if (connector == QLatin1String("OU"))
        return QStringLiteral("OR");
    return QString();
}

// The index of the last line holding `marker`; 0 when none does.
// Keeps a dataset's controls still while code walks through its rows.
class ControlsDisabled {
public:
    // The destructor pairs the call on every exit from the scope, including an exception;
    // otherwise the bound controls would stay frozen. The dataset must outlive this object.
    explicit ControlsDisabled(vdb::TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
    ~ControlsDisabled() { dataSet_.EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    vdb::TDataSet& dataSet_;
};

// A point size of 0 keeps the size of the base font.
QFont boldFont(const QFont& base, int pointSize = 0)
{
    QFont font = base;
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

void paintNavy(QWidget* control)
{
    QPalette palette = control->palette();
    // Edits, labels and buttons draw their text with different palette roles, so all three are set
    // and the helper works for the combo boxes and the edits alike.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, Qt::darkBlue);
    control->setPalette(palette);
    control->setFont(boldFont(control->font()));
}

} // namespace

// CopiaCriterios moves rows between this query and the screen's Q_Criterio_Filtro2 by position, so
// a column added, removed or moved here needs the same change there.
QStringList CriteriaStatement()
{
    return {QStringLiteral("select  rpad(' ',2) conector,"), QStringLiteral("rpad(' ',30) campo,"),
            QStringLiteral("rpad(' ',15) operador,"),        QStringLiteral("rpad(' ',40) valor1,"),
            QStringLiteral("rpad(' ',40) valor2"),           QStringLiteral("from dual"),
            QStringLiteral("where 1 = 0")};
}

void SetCriteriaUpdates(vdb::TUpdateSQL& update)
{
    update.ModifySQL = {QStringLiteral("/* inserido para permitir alterar */")};
    update.InsertSQL = {QStringLiteral("/* inserido para permitir inserir */")};
    update.DeleteSQL = {QStringLiteral("/* inserido para permitir excluir */")};
}

// Gives the words in table order; the operator box sorts its items itself.
QStringList CriterionOperators()
{
    QStringList words;
    for (const CriterionOperator& op : criterionOperators)
        words << QString::fromLatin1(op.word);
    return words;
}

// Q_Criterio is set up here but not opened; CopiaCriterios opens it when the screen hands over its
// criteria. The trial gets its own query, QryTeste, so that a failing statement does not touch the
// caller's data.
TF_FiltroGlobal2::TF_FiltroGlobal2(TComponentOwner* owner) : TForm(owner)
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    SetCaption(QStringLiteral("Filtro"));
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientSize(602, 309);
    setFont(DefaultFormFont());

    Q_Criterio = new vdb::TQuery(this);
    Q_Criterio->SetName(QStringLiteral("Q_Criterio"));
    Q_Criterio->DatabaseName = DataBaseAlias;
    Q_Criterio->SetSQL(CriteriaStatement());
    Q_Criterio->CachedUpdates = true;
    Q_Criterio->AfterInsert = [this](vdb::TDataSet* dataSet) { Q_CriterioAfterInsert(dataSet); };
    DS_Criterio = new vdb::TDataSource(this);
    DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));
    DS_Criterio->SetDataSet(Q_Criterio);
    Upd_Criterio = new vdb::TUpdateSQL(this);
    Upd_Criterio->setObjectName(QStringLiteral("Upd_Criterio"));
    SetCriteriaUpdates(*Upd_Criterio);
    Q_Criterio->UpdateObject = Upd_Criterio;
    QryTeste = new vdb::TQuery(this);
    QryTeste->SetName(QStringLiteral("QryTeste"));
    QryTeste->DatabaseName = DataBaseAlias;

    // The order counts: buildRowControls puts its controls on the panel of DBCtrlGrid1, which
    // buildCriteria creates, and both bind to DS_Criterio from above.
    buildToolBar();
    buildCriteria();
    buildRowControls();
}

void TF_FiltroGlobal2::buildToolBar()
{
    Panel_ToolBar = WhitePanel(this, QStringLiteral("Panel_ToolBar"), alTop, 37);
    Panel_TopToolBar = WhitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), alTop, 5);
    ToolBar1 = new TToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->SetButtonHeight(25);
    ToolBar1->SetColor(Qt::white);
    ToolBar1->setFixedHeight(29);
    SetAlign(ToolBar1, alTop);

    const auto speedButton = [this](const QString& name, TCommand command, const QString& caption) {
        auto* button = new TSpeedButton(ToolBar1, name);
        button->setFixedSize(76, 25);
        button->SetCaption(caption);
        button->SetFlat(true);
        button->setFont(boldFont(font()));
        button->SetCaptionColor(Navy);
        ShowCommandPicture(button, command);
        return button;
    };
    B_OK = speedButton(QStringLiteral("B_OK"), TCommand::OK, QStringLiteral("&OK"));
    B_OK->OnClick = [this](QObject* sender) { B_OK1Click(sender); };
    B_Cancela = speedButton(QStringLiteral("B_Cancela"), TCommand::Cancel, QStringLiteral("&Cancela"));
    B_Cancela->OnClick = [this](QObject* sender) { B_Cancela1Click(sender); };

    Bevel_Panel = new TBevel(Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    Bevel_Panel->SetAlign(alBottom);
    Bevel_Panel->setFixedHeight(3);
    Bevel_Panel->SetShape(bsBottomLine);
}

void TF_FiltroGlobal2::buildCriteria()
{
    Panel_Criterio = new TPanel(this, QStringLiteral("Panel_Criterio"));
    Panel_Criterio->SetBevelOuter(bvLowered);
    Panel_Criterio->SetAlign(alClient);

    Panel_Cabecalho = new TPanel(Panel_Criterio, QStringLiteral("Panel_Cabecalho"));
    Panel_Cabecalho->SetBevelOuter(bvNone);
    Panel_Cabecalho->SetAlign(alTop);
    Panel_Cabecalho->setFixedHeight(35);

    const auto label = [this](const QString& name, const QString& caption, int x, int y, const QFont& font) {
        auto* text = new TLabel(Panel_Cabecalho, name);
        text->setFont(font);
        text->SetCaption(caption);
        text->move(x, y);
        return text;
    };
    Label5 = label(QStringLiteral("Label5"), QStringLiteral("Critério de Seleção"), 6, 2, boldFont(font(), 10));
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Campo"), 54, 19, font());
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Operador"), 248, 19, font());
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Valor"), 355, 19, font());

    DBNavigator1 = new TDBNavigator(Panel_Cabecalho, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(DS_Criterio);
    // Rows are added and removed here; values are changed directly in the row controls. Deleting
    // asks no question, and the caller's remembered criteria stay unchanged unless a filter is
    // applied.
    DBNavigator1->SetVisibleButtons(NavButton(nbInsert) | NavButton(nbDelete));
    DBNavigator1->ConfirmDelete = false;
    DBNavigator1->setGeometry(532, 5, 54, 25);

    DBCtrlGrid1 = new TDBCtrlGrid(Panel_Criterio, QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->SetAlign(alClient);
    // Below the tool bar (37) and the heading (35), 237 of the 309 pixels remain, of which eight
    // rows of 29 take 232.
    DBCtrlGrid1->SetRowCount(8);
    DBCtrlGrid1->SetPanelWidth(583);
    DBCtrlGrid1->SetPanelHeight(29);
    DBCtrlGrid1->SetDataSource(DS_Criterio);
}

// Creates one set of controls on the grid's panel, which stands for each row. The controls lie
// side by side with a gap of one pixel: the first runs from 3 to 51, the next starts at 52, and
// the last ends at 580, within the panel width of 583.
void TF_FiltroGlobal2::buildRowControls()
{
    QWidget* row = DBCtrlGrid1->Panel();
    const auto comboBox = [this, row](const QString& name, const QString& field, int x, int width) {
        auto* box = new TDBComboBox(row, name);
        box->setGeometry(x, 4, width, 21);
        box->SetDataSource(DS_Criterio);
        box->SetDataField(field);
        box->SetCursor(crHandPoint);
        paintNavy(box);
        return box;
    };
    const auto edit = [this, row](const QString& name, const QString& field, int x, TCursor cursor) {
        auto* box = new TDBEdit(row, name);
        box->setGeometry(x, 4, 114, 21);
        box->SetDataSource(DS_Criterio);
        box->SetDataField(field);
        box->SetCursor(cursor);
        paintNavy(box);
        return box;
    };
    DBComboBox3 = comboBox(QStringLiteral("DBComboBox3"), QStringLiteral("CONECTOR"), 3, 48);
    DBComboBox3->ItemsSet({QStringLiteral("E"), QStringLiteral("OU")});
    DBComboBox1 = comboBox(QStringLiteral("DBComboBox1"), QStringLiteral("CAMPO"), 52, 192);
    DBComboBox2 = comboBox(QStringLiteral("DBComboBox2"), QStringLiteral("OPERADOR"), 245, 105);
    DBComboBox2->SetSorted(true);
    DBComboBox2->ItemsSet(CriterionOperators());
    DBComboBox2->OnChange = [this](QObject* sender) { DBComboBox2Change(sender); };
    DBEdit1 = edit(QStringLiteral("DBEdit1"), QStringLiteral("VALOR1"), 351, crIBeam);
    DBEdit1->OnClick = [this](QObject* sender) { DBEdit1Click(sender); };
    // Starts with the "no entry" cursor because a new row has the operator IGUAL, which takes a
    // single value.
    DBEdit2 = edit(QStringLiteral("DBEdit2"), QStringLiteral("VALOR2"), 466, crNo);
    DBEdit2->OnClick = [this](QObject* sender) { DBEdit2Click(sender); };
    DBEdit2->OnDblClick = [this](QObject* sender) { DBEdit2Click(sender); };
    // The keyboard can reach the box without a click, so entering it has to decide about read-only
    // as well.
    DBEdit2->OnEnter = [this](QObject* sender) { DBEdit2Click(sender); };
}

// Closes the dialog without checking anything. Filtro checks the criteria after ShowModal returns,
// so an error message appears when the dialog is already closed.
void TF_FiltroGlobal2::B_OK1Click(QObject* /*Sender*/)
{
    SetModalResult(mrOk);
}

void TF_FiltroGlobal2::B_Cancela1Click(QObject* /*Sender*/)
{
    SetModalResult(mrCancel);
}

// Gives a new row a usable start: "E", the operator IGUAL and, when the field box has no
// selection, the first field of the filtered query. While CopiaCriterios fills the dialog,
// CampoDefault is still empty, and the copied values replace these defaults.
void TF_FiltroGlobal2::Q_CriterioAfterInsert(vdb::TDataSet* DataSet)
{
    DataSet->FieldByName(QStringLiteral("CONECTOR"))->SetAsString(QStringLiteral("E"));
    DataSet->FieldByName(QStringLiteral("OPERADOR"))->SetAsString(QStringLiteral("IGUAL"));
    if (DBComboBox1->ItemIndex() < 0)
        DataSet->FieldByName(QStringLiteral("CAMPO"))->SetAsString(CampoDefault);
}

// Decided anew at each click, because the same box serves rows with different operators.
void TF_FiltroGlobal2::DBEdit1Click(QObject* /*Sender*/)
{
    const bool takesNoValue = DBComboBox2->Text() == operatorNull;
    DBEdit1->SetReadOnly(takesNoValue);
    DBEdit1->SetCursor(takesNoValue ? crNo : crIBeam);
}

void TF_FiltroGlobal2::DBEdit2Click(QObject* /*Sender*/)
{
    const bool takesSecondValue = DBComboBox2->Text() == operatorBetween;
    DBEdit2->SetReadOnly(!takesSecondValue);
    DBEdit2->SetCursor(takesSecondValue ? crIBeam : crNo);
}

// Empties the values that the new operator does not use, so that the row keeps no leftovers.
// Changing from ENTRE to IGUAL clears the second value; changing to NULO clears both.
void TF_FiltroGlobal2::DBComboBox2Change(QObject* /*Sender*/)
{
    const QString word = DBComboBox2->Text();
    if (word == operatorNull)
        DBEdit1->Clear();
    if (word != operatorBetween)
        DBEdit2->Clear();
}

// Has to run before the statement of the query is replaced, while the parameters still hold the
// caller's values.
void TF_FiltroGlobal2::saveParameters(vdb::TQuery& query)
{
    ParametersValues.clear();
    for (int i = 0; i < query.ParamCount(); ++i)
        ParametersValues.push_back(query.Params(i).Value());
}

// Values go back by position, not by name. The smaller of the two counts is used because a
// statement whose conditions were replaced can have fewer or more parameters than before.
void TF_FiltroGlobal2::restoreParameters(vdb::TQuery& query) const
{
    const int count = std::min(query.ParamCount(), int(ParametersValues.size()));
    for (int i = 0; i < count; ++i)
        query.Params(i).SetValue(ParametersValues[size_t(i)]);
}

// Asks the database whether the statement is valid without fetching data. With no criteria the
// trial has no WHERE yet, so the added line starts one; otherwise it continues the bracketed
// conditions with AND. Either way 1 = 0 excludes all rows.
bool TF_FiltroGlobal2::TestaCriterio(vdb::TQuery& query)
{
    query.AddSQL(Q_Criterio->IsEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
    restoreParameters(query);
    try {
        query.Open();
    } catch (...) {
        // The trial only asks whether the statement opens.
    }
    // Read before Close, which would make the answer false. A statement that failed to open was
    // swallowed above and shows here as not active.
    const bool opened = query.Active();
    query.Close();
    return opened;
}

// Appends one line for each criterion row. NOME, INICIADO, ab gives "NOME" LIKE 'ab%', and a
// second row OU, IDADE, MAIOR, 18 gives OR "IDADE" > 18. It stops at the first row that cannot be
// used, shows one message and returns false; `lines` may then hold the rows before it and must not
// be used.
bool TF_FiltroGlobal2::conditionLines(const vdb::TQuery& MTable, QStringList& lines)
{
    const ControlsDisabled still(*Q_Criterio);
    Refusal refusal = Refusal::None;
    bool firstRow = true;
    for (Q_Criterio->First(); !Q_Criterio->Eof() && refusal == Refusal::None; Q_Criterio->Next()) {
        const auto text = [this](const char* column) {
            return trimBlanks(Q_Criterio->FieldByName(QString::fromLatin1(column))->AsString());
        };
        const CriterionOperator* op = findOperator(text("OPERADOR"));
        const QString fieldName = text("CAMPO");
        // Looks the field up in the caller's query, both to refuse names it does not have and to
        // learn the type that decides how the value is written.
        const vdb::TField* field = fieldName.isEmpty() ? nullptr : MTable.FindField(fieldName);
        if (!op || !field) {
            refusal = Refusal::Criterion;
            break;
        }
        const std::optional<QString> value =
            valueText(*op, *field, text("VALOR1"), text("VALOR2"), MTable.Format(), refusal);
        // The reason is already in `refusal`, set where the value was turned down.
        if (!value)
            break;
        // The connector of the first row is ignored, since nothing stands before it; a leading AND
        // or OR would make the statement invalid.
        const QString connector = firstRow ? QString() : connectorWord(text("CONECTOR"));
        lines << connector + QStringLiteral("  ") + quotedName(fieldName) + QLatin1Char(' ') +
                     QLatin1String(op->sql) + QLatin1Char(' ') + *value;
        firstRow = false;
    }
    if (refusal == Refusal::Date)
        MessageDlg(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"), mtError, mbOK);
    else if (refusal == Refusal::Criterion)
        MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), mtError, mbOK);
    return refusal == Refusal::None;
}

// MTable keeps its statement until the criteria have passed the trial, so cancelling or a mistake
// leaves the list as it is. The field names offered come from MTable's current fields.
void TF_FiltroGlobal2::Filtro(vdb::TQuery& MTable)
{
    DBComboBox1->ItemsSet(MTable.FieldNames());
    CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields(0)->FieldName() : QString();
    saveParameters(MTable);
    // Clears the saved values on every way out, so that none are left for a later run.
    const auto forgetParameters = qScopeGuard([this] { ParametersValues.clear(); });

    QStringList statement = MTable.SQL();
    QStringList ordering;
    Q_Criterio->First();
    // Set before the dialog opens, so that each early return below reports that no filter was
    // applied.
    OK = false;
    if (ShowModal() != mrOk)
        return;
    Q_Criterio->First();

    const int where = MarkerPosition(statement, WhereMarker);
    const int orderBy = MarkerPosition(statement, OrderByMarker);
    if (orderBy != 0) {
        ordering = statement.mid(orderBy);
        statement = statement.mid(0, orderBy);
    }
    // Drops whatever stood between the two markers, so a new filter replaces the previous one
    // instead of narrowing it further.
    if (where != 0)
        statement = statement.mid(0, where);

    QStringList conditions;
    if (!conditionLines(MTable, conditions))
        return;
    QStringList trial = statement;
    // Without criteria the statement gets no WHERE part, so confirming an empty list removes the
    // filter.
    if (!conditions.isEmpty()) {
        statement << WhereMarker << QStringLiteral("WHERE ") << conditions;
        // In parentheses, so that the trial's own condition holds for OR
        // rows too and the trial can never return rows.
        trial << WhereMarker << QStringLiteral("WHERE ") << QStringLiteral("(") << conditions << QStringLiteral(")");
    }
    // The trial leaves out the ordering, which is taken over unchanged from the caller's
    // statement.
    QryTeste->SetSQL(trial);
    if (!TestaCriterio(*QryTeste)) {
        MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), mtError, mbOK);
        return;
    }
    // From here on the caller's query changes. The parameters are restored after the new statement
    // is set and before it opens, because opening needs their values.
    MTable.ClearSQL();
    MTable.SetSQL(statement + ordering);
    restoreParameters(MTable);
    MTable.Open();
    // Comes last, so an exception from Open leaves OK false and the caller does not remember the
    // criteria.
    OK = true;
}
