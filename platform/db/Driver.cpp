#include "Driver.h"

#include "Errors.h"
#include "RowStore.h"
#include "SiblingLibrary.h"

#include <QHash>
#include <algorithm>
#include <exception>

namespace vdb {

namespace {

struct RegisteredDriver {
    DriverFactory factory;
    ClientPreparation prepareClient;
};

// Built on first use, so drivers that register from static initialisers of
// other files always find it.
QHash<QString, RegisteredDriver>& drivers()
{
    static QHash<QString, RegisteredDriver> registry;
    return registry;
}

const QString kServerDriver = QStringLiteral("POSTGRESQL");

// The server's driver lives in a library of its own beside this one, loaded
// at the first connection to a server: a workstation on the embedded engine
// never maps libpq nor what it pulls in (TLS, Kerberos, LDAP), which would
// cost every start several milliseconds. The library registers its driver
// when it is loaded.
void loadServerDriver()
{
    static const bool loaded = [] {
        loadSiblingLibrary(reinterpret_cast<const void*>(&loadServerDriver), QStringLiteral("libvdb_postgres.so"),
            Binding::OwnDependenciesFirst);
        return true;
    }();
    (void)loaded;
}

const RegisteredDriver* registeredDriver(const QString& driver)
{
    const auto found = drivers().constFind(driver);
    return found == drivers().constEnd() ? nullptr : &found.value();
}

// Loads the library of a driver that lives in one of its own, unless it is
// there already.
void loadDriverLibraryOf(const QString& driver)
{
    if (driver == kServerDriver && !registeredDriver(driver)) loadServerDriver();
}

// A word of the letters a to z and underscores, then blanks and an equals
// sign: how a "host=... dbname=..." text begins.
bool startsWithKeywordAndEquals(QStringView text)
{
    const auto inKeyword = [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'_'; };
    qsizetype at = 0;
    while (at < text.size() && inKeyword(text[at])) ++at;
    if (at == 0) return false;
    while (at < text.size() && text[at].isSpace()) ++at;
    return at < text.size() && text[at] == u'=';
}

} // namespace

void registerDriver(const QString& driverName, DriverFactory factory, ClientPreparation prepareClient)
{
    drivers().insert(driverName.trimmed().toUpper(), RegisteredDriver{std::move(factory), std::move(prepareClient)});
}

bool isServerConnectionText(const QString& serverName)
{
    QStringView text(serverName);
    while (!text.isEmpty() && text.front().isSpace()) text = text.mid(1);
    return text.startsWith(u"postgres://") || text.startsWith(u"postgresql://") || startsWithKeywordAndEquals(text);
}

void loadDriverFor(const QString& serverName)
{
    if (isServerConnectionText(serverName)) loadDriverLibraryOf(kServerDriver);
}

std::unique_ptr<Connection> openConnection(const QString& driverName, const QStringList& params)
{
    QString driver = driverName.trimmed().toUpper();
    if (driver == QLatin1String("ORACLE") && isServerConnectionText(paramValue(params, QStringLiteral("SERVER NAME"))))
        driver = kServerDriver;
    loadDriverLibraryOf(driver);
    const RegisteredDriver* registered = registeredDriver(driver);
    if (!registered) throw DatabaseError(QStringLiteral("Unknown database driver '%1'").arg(driverName));
    return registered->factory(params);
}

void prepareClientFor(const QString& serverName)
{
    if (!isServerConnectionText(serverName)) return;
    const RegisteredDriver* registered = registeredDriver(kServerDriver);
    if (registered && registered->prepareClient) registered->prepareClient();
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

void Connection::executeNative(const QString&)
{
    throw DatabaseError(QStringLiteral("This database engine does not run native scripts"));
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
