#include "Driver.h"

#include "Errors.h"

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

std::unique_ptr<Connection> openConnection(const QString& driverName, const QStringList& params)
{
    const auto found = drivers().constFind(driverName.trimmed().toUpper());
    if (found == drivers().constEnd())
        throw DatabaseError(QStringLiteral("Unknown database driver '%1'").arg(driverName));
    return found.value()(params);
}

CellView Cursor::cell(int column) const
{
    const Variant v = value(column);
    CellView view;
    view.kind = v.kind();
    switch (view.kind) {
    case Variant::Kind::Null: break;
    case Variant::Kind::Bool: view.number = v.toBool() ? 1 : 0; break;
    case Variant::Kind::Float: view.number = v.toFloat(); break;
    case Variant::Kind::DateTime: view.number = v.toDateTime().days; break;
    case Variant::Kind::String: scratch_ = v.toString().toUtf8(); break;
    case Variant::Kind::Blob: scratch_ = v.toBytes(); break;
    }
    if (view.kind == Variant::Kind::String || view.kind == Variant::Kind::Blob) {
        view.bytes = scratch_.constData();
        view.size = scratch_.size();
    }
    return view;
}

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
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    const QString wanted = name.trimmed();
    for (const QString& entry : params) {
        // An entry may itself hold several lines (a host passes one text).
        for (const QString& line : entry.split(lineBreak, Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) continue;
            if (line.left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
        }
    }
    return {};
}

} // namespace vdb
