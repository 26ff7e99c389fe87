#pragma once

// The search dialogs driven as a user drives them: a step queued for the
// dialog's modal loop types, presses keys and clicks, and records what the
// dialog shows before it closes.

#include "ModuleTestSupport.h"
#include "QuerySupport.h"

#include "TDBGrid.h"
#include "TForm.h"
#include "TQuery.h"
#include "Variant.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace searchtest {

// What a dialog showed at the end of a step that left it open.
struct DialogSeen {
    bool stayedOpen = false;
    int rows = -1;                 // rows of the dialog's query
    vdb::Variant current;          // field 0 of the current row
    QString focus;                 // objectName of the focused widget
    QStringList statement;         // the query's statement lines
};

// Reads what `form` shows through `query`; the focus is the control that has
// it, or gets it when the window becomes active.
DialogSeen look(TForm* form, vdb::TQuery* query);

// Queues a step for the next modal loop: runs `act` with the dialog, then,
// unless `act` closed it, records the dialog into `seen` and closes it with
// `closing` (mrCancel or mrOk).
void driveDialog(TForm* dialog, vdb::TQuery* query, std::function<void()> act, DialogSeen& seen,
                 int closing = mrCancel);

// Types `text` into an edit box (replacing what it holds) the way a user does.
void typeInto(QWidget* edit, const QString& text);

// Clicks the title of the grid's column that shows `fieldName`.
void clickTitle(TDBGrid* grid, const QString& fieldName);

// Presses a key in the widget.
void press(QWidget* widget, Qt::Key key);

// Adds a product to the host's product table.
void addProduct(int sequencial, const QString& codigo, const QString& descricao, const QString& classe = QStringLiteral("COR"));

int productCount();

// Product sequence numbers (column 0) of every row of the query, in order.
std::vector<int> firstColumn(vdb::TQuery& query);

} // namespace searchtest
