#pragma once

#include "options/UDestOptions.h"
#include "options/UDestSchemaOptions.h"

#include <memory>

namespace tarnwick {

class TConvertSessionObjectFactory;
class TUniConnection;

/// The container of a many-item destination: where each source item goes.
class TDestSetContainOptions : public TDataConvertModel {
public:
    /// Points the destination options at the destination of the source item
    /// and prepares them.
    virtual void ConfigItem(TDestOptions& destOptions, const QString& sourceItemName) = 0;
    /// Reads the existing destinations again.
    virtual void RefreshExistingTables() = 0;
    /// The name is no existing destination.
    virtual bool IsNewTable(const QString& name) const = 0;
    virtual QString GetSchemaOrDatabase() const = 0;
};

/// The tables of one target schema, all loaded the same way.
class TSchemaContainOptions : public TDestSetContainOptions {
public:
    /// Reads the existing tables when the target is logged on.
    TSchemaContainOptions();

    TDestSchemaOptions& SchemaOptions() { return m_schemaOptions; }
    const TDestSchemaOptions& SchemaOptions() const { return m_schemaOptions; }
    TDestBatchDBOptions& BatchOptions() { return m_batchOptions; }
    const TDestBatchDBOptions& BatchOptions() const { return m_batchOptions; }
    const QStringList& ExistingTables() const { return m_existingTables; }

    /// Schema := the container's, table := the item's destination name, load
    /// type := the batch load type, no columns; then prepared.
    void ConfigItem(TDestOptions& destOptions, const QString& sourceItemName) override;
    void RefreshExistingTables() override;
    bool IsNewTable(const QString& name) const override;
    /// The schema, or the target connection's database when it is empty.
    QString GetSchemaOrDatabase() const override;

    /// The schema key, then the batch key.
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    /// Reads the existing tables again.
    void AfterLoad() override;
    QString ClassName() const override { return QStringLiteral("TSchemaContainOptions"); }

private:
    TDestSchemaOptions m_schemaOptions;
    TDestBatchDBOptions m_batchOptions;
    QStringList m_existingTables;
};

/// The destination side of a session: one table, or a table per source item.
class TDestSetOptions : public TDataConvertModel {
public:
    /// "Table".
    QString DestType() const { return m_destType; }
    TDestOptions& DestOptions() const { return *m_destOptions; }

    /// Points the destination options at the destination of that name.
    virtual void SelectItemNamed(const QString& name) = 0;
    /// The description of the current item.
    virtual QString ItemDescription() const = 0;
    /// The connection every item writes through (not owned): the target
    /// database when it is logged on, else null.
    TUniConnection* TargetConnection() const;

protected:
    /// The destination options of the type, created by the factory.
    TDestSetOptions(const TConvertSessionObjectFactory& factory, QString destType);

private:
    QString m_destType;
    std::unique_ptr<TDestOptions> m_destOptions;
};

/// A destination of one table.
class T1ItemDestSetOptions : public TDestSetOptions {
public:
    T1ItemDestSetOptions(const TConvertSessionObjectFactory& factory, const QString& destType);

    /// One destination is always current: there is nothing to point at.
    void SelectItemNamed(const QString& name) override;
    QString ItemDescription() const override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    /// Loads the destination options and prepares them.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("T1ItemDestSetOptions"); }
};

/// A destination of one table per source item; only the container is kept
/// in the session file.
class TNItemDestSetOptions : public TDestSetOptions {
public:
    /// destType is the type without "Set" ("Table").
    TNItemDestSetOptions(const TConvertSessionObjectFactory& factory, const QString& destType);
    ~TNItemDestSetOptions() override;

    TDestSetContainOptions& Container() const { return *m_container; }

    void SelectItemNamed(const QString& name) override;
    /// The container's schema or database.
    QString ItemDescription() const override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    void AfterLoad() override;
    QString ClassName() const override { return QStringLiteral("TNItemDestSetOptions"); }

private:
    std::unique_ptr<TDestSetContainOptions> m_container;
};

} // namespace tarnwick
