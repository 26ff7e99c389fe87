/*
 * Sends key and mouse events to a dialog, captures what the form and its query look like, and adds
 * and reads products for the search tests. driveDialog() queues a callback that runs once the
 * dialog is modal, so it has to be called before the dialog is opened.
 */
#include "SearchTestSupport.h"

#include "QuerySupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QtTest/QTest>

namespace searchtest {

// rows is -1 for a closed query and 0 for an open one without rows; current is filled only if
// there is a row.
DialogSeen look(TForm* form, vdb::TQuery* query)
{
    DialogSeen seen;
    seen.stayedOpen = form->Visible() && form->ModalResult() == mrNone;
    seen.rows = query->Active() ? query->RecordCount() : -1;
    if (query->Active() && !query->IsEmpty()) seen.current = query->Fields(0)->Value();
    QWidget* focused = form->focusWidget();
    seen.focus = focused ? focused->objectName() : QString();
    seen.statement = query->SQL();
    return seen;
}

void driveDialog(TForm* dialog, vdb::TQuery* query, std::function<void()> act, DialogSeen& seen, int closing)
{
    ModalDriver::Enqueue([dialog, query, act = std::move(act), &seen, closing](QWidget* modal) {
        if (modal != dialog) {
            ADD_FAILURE() << "another window went modal: " << modal->objectName().toStdString();
            if (auto* form = qobject_cast<TForm*>(modal)) form->SetModalResult(mrCancel);
            return;
        }
        act();
        // The look comes before the closing, which would make stayedOpen false. A dialog that act
        // has already closed keeps its own result.
        seen = look(dialog, query);
        if (seen.stayedOpen) dialog->SetModalResult(closing);
    });
}

void typeInto(QWidget* edit, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->clear();
    edit->setFocus();
    // Key by key, accented letters included (they have no plain key code).
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

void clickTitle(TDBGrid* grid, const QString& fieldName)
{
    TColumn* column = grid->ColumnByFieldName(fieldName);
    // ASSERT leaves only this helper: the test is marked as failed, but the caller carries on.
    ASSERT_NE(column, nullptr) << fieldName.toStdString();
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column->Index()) + 4, header->height() / 2));
}

void press(QWidget* widget, Qt::Key key)
{
    QTest::keyClick(widget, key);
}

// The values are bound, so quotes and semicolons in a description need no escaping.
void addProduct(int sequencial, const QString& codigo, const QString& descricao, const QString& classe)
{
    testsupport::execSql({QStringLiteral("INSERT INTO VORTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, "
                                         "DESCRICAO, TIPO_CLASSIFICACAO) VALUES (:s, :c, :d, :t)")},
                         {{QStringLiteral("s"), sequencial},
                          {QStringLiteral("c"), codigo},
                          {QStringLiteral("d"), descricao},
                          {QStringLiteral("t"), classe}});
}

int productCount()
{
    return testsupport::selectValue(QStringLiteral("SELECT COUNT(*) FROM VORTA_VEN.PRODUTO")).toInt();
}

// Moves the query's cursor to the end, so a later look() may report another current row.
std::vector<int> firstColumn(vdb::TQuery& query)
{
    std::vector<int> values;
    for (query.First(); !query.Eof(); query.Next()) values.push_back(query.Fields(0)->Value().toInt());
    return values;
}

} // namespace searchtest
