#include "Driver.h"

#include "Errors.h"
#include "RowStore.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

namespace vdb {

namespace {

// Built on first use, so drivers that register from static initialisers of
// other files always find it.
QHash<QString, DriverFactory>& drivers()
{
    static QHash<QString, DriverFactory> registry;
    return registry;
}

} // namespace

void registerDriver(const QString& driverName, DriverFactory factory)
{
    drivers().insert(driverName.trimmed().toUpper(), std::move(factory));
}

bool isServerConnectionText(const QString& serverName)
{
    static const QRegularExpression serverText(QStringLiteral("^\\s*(postgres(ql)?://|[a-z_]+\\s*=)"));
    return serverText.match(serverName).hasMatch();
}

std::unique_ptr<Connection> openConnection(const QString& driverName, const QStringList& params)
{
    QString driver = driverName.trimmed().toUpper();
    if (driver == QLatin1String("ORACLE") && isServerConnectionText(paramValue(params, QStringLiteral("SERVER NAME"))))
        driver = QStringLiteral("POSTGRESQL");
    const auto found = drivers().constFind(driver);
    if (found == drivers().constEnd())
        throw DatabaseError(QStringLiteral("Unknown database driver '%1'").arg(driverName));
    return found.value()(params);
}

void Cursor::writeRow(RowWriter& row) const
{
    for (int i = 0; i < row.width(); ++i) row.value(value(i));
}

int Cursor::readInto(RowStore& store, std::vector<quint32>& ids, int count)
{
    int read = 0;
    for (; read < count && next(); ++read) ids.push_back(store.addRow([this](RowWriter& row) { writeRow(row); }));
    return read;
}

void Connection::setSessionPreparation(std::function<void(Connection&)>) {}

Connection::ReadHold::ReadHold(std::shared_ptr<std::vector<PendingRead*>> readers, PendingRead* reader)
    : readers_(std::move(readers))
    , reader_(reader)
{
    readers_->push_back(reader_);
}

Connection::ReadHold::~ReadHold()
{
    std::erase(*readers_, reader_);
}

std::unique_ptr<Connection::ReadHold> Connection::holdRead(PendingRead* reader)
{
    return std::unique_ptr<ReadHold>(new ReadHold(readers_, reader));
}

void Connection::settleReads()
{
    // A reader lets go of its hold once read to the end, so walk a copy.
    const std::vector<PendingRead*> pending = *readers_;
    std::exception_ptr failure;
    for (PendingRead* reader : pending) {
        if (std::find(readers_->begin(), readers_->end(), reader) == readers_->end()) continue;
        try {
            reader->readRest();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

QString paramValue(const QStringList& params, const QString& name)
{
    const QString wanted = name.trimmed();
    for (const QString& entry : params) {
        // An entry may itself hold several lines (a host passes one text),
        // broken by CR, LF or both.
        qsizetype start = 0;
        while (start < entry.size()) {
            qsizetype end = start;
            while (end < entry.size() && entry.at(end) != u'\r' && entry.at(end) != u'\n') ++end;
            const QStringView line = QStringView(entry).mid(start, end - start);
            start = end + 1;
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) continue;
            if (line.left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return line.mid(eq + 1).toString();
        }
    }
    return {};
}

} // namespace vdb
