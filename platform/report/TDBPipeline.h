#pragma once

// A report's data pipeline: the rows of the dataset behind a data source,
// as the report reads them when it prints.

#include "TDataSource.h"

#include <QObject>

class TDBPipeline : public QObject {
    Q_OBJECT
public:
    explicit TDBPipeline(QObject* parent, const QString& name) : QObject(parent) { setObjectName(name); }

    vdb::TDataSource* DataSource = nullptr;
    vdb::TDataSet* DataSet() const { return DataSource ? DataSource->DataSet() : nullptr; }
};
