#pragma once

#include "TDataSet.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace vdb {

class TDatabase;

// A dataset over an SQL statement on the database component whose alias is
// DatabaseName (matched without regard to case). The statement is a list of
// lines; setting it closes the query and rebuilds the parameter list from the
// :name marks (values of parameters that keep their name are kept).
class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject* owner = nullptr);
    ~TQuery() override;

    QString DatabaseName;

    // --- statement ---------------------------------------------------------
    const QStringList& SQL() const;
    void SetSQL(const QStringList& lines);
    void SetSQL(const QString& text);       // one or more lines
    void AddSQL(const QString& line);       // append one entry
    void ClearSQL();
    QString SQLText() const;                // lines joined with line breaks

    // --- parameters --------------------------------------------------------
    int ParamCount() const;
    TParam& Params(int index);
    TParam& ParamByName(const QString& name);   // raises DataSetError
    TParam* FindParam(const QString& name);

    // Runs a statement without a result. Raises DatabaseError.
    void ExecSQL();
    int RowsAffected() const;

    // The database component this query runs on (found by alias, opened on
    // demand). Raises DataSetError when no component has the alias.
    TDatabase* Database() const;

    const FormatSettings& Format() const override;

protected:
    std::unique_ptr<Cursor> OpenCursor() override;
    Connection* UpdateConnection() const override;

private:
    ParamList boundParams() const;   // raises when a named parameter is unset
    void readParams() const;          // the parameters of a new statement, once
    struct Impl;
    std::unique_ptr<Impl> q;
};

} // namespace vdb
