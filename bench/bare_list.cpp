// The bare Qt program that bench_list_screen measures the host against: it
// opens the database file with raw SQLite as the engine opens its own
// connection, prepares the list screen's statement as the engine translates
// it (given on the command line), reads the first 20 rows into a simple
// model, shows them in a QTableView of the list screen's size and ends once
// the window is painted, as mixcorte-host --exit-when-painted does.
//
//   bare_list <database file> <translated list statement>

#include "FirstPaint.h"
#include "RawConnection.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <sqlite3.h>

#include <cstdio>
#include <exception>

namespace {

constexpr int kRowsShown = 20;

QVariant cellValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL: return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    }
}

// The first rows of the statement, with its column names as titles.
bool readFirstRows(sqlite3* db, const QByteArray& sql, QStandardItemModel& model)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare_list: %s\n", sqlite3_errmsg(db));
        return false;
    }
    const int columns = sqlite3_column_count(stmt);
    model.setColumnCount(columns);
    for (int column = 0; column < columns; ++column)
        model.setHeaderData(column, Qt::Horizontal, QString::fromUtf8(sqlite3_column_name(stmt, column)));
    for (int row = 0; row < kRowsShown && sqlite3_step(stmt) == SQLITE_ROW; ++row) {
        QList<QStandardItem*> items;
        for (int column = 0; column < columns; ++column) {
            auto* item = new QStandardItem;
            item->setData(cellValue(stmt, column), Qt::DisplayRole);
            items.append(item);
        }
        model.appendRow(items);
    }
    sqlite3_finalize(stmt);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_list <database file> <translated list statement>\n");
        return 2;
    }
    QStandardItemModel model;
    try {
        const auto db = benchsupport::openRaw(QString::fromLocal8Bit(argv[1]));
        if (!readFirstRows(db->handle(), QByteArray(argv[2]), model)) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bare_list: %s\n", e.what());
        return 1;
    }

    QTableView view;
    view.setWindowTitle(QStringLiteral("Produto Mix"));
    view.setModel(&model);
    view.resize(685, 428);
    exitOnFirstPaint();
    view.show();
    return QApplication::exec();
}
