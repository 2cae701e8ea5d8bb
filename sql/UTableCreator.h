#pragma once

#include "core/URttiUtil.h"
#include "db/UDBHelper.h"
#include "db/UTableInfo.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace tarnwick {

class TUniConnection;

/// Creates a destination table and its indexes from a table description:
/// cleans names, builds the CREATE TABLE and CREATE INDEX statements and runs
/// them, one statement per run. One subclass per database kind, created by
/// name from the kind ("USqliteTableCreator.TSqliteTableCreator").
class TTableCreator : public TObject {
public:
    /// Runs one statement on the destination; true when it ran.
    using TStatementRunner = std::function<bool(const QString& sql)>;

    ~TTableCreator() override;

    virtual void BeforeCreate();
    virtual void AfterCreate();
    virtual std::unique_ptr<TDBHelper> CreateHelper() const = 0;
    /// The helper's quoted, qualified name of the description's table.
    virtual QString GetFullTableName() const;
    /// The type as the kind writes it in a statement. Base: unchanged.
    virtual QString TranslateType(const QString& type) const;
    /// The clause of the current column's default value.
    virtual QString GetDefaultClause() const = 0;
    virtual QString GetAutoIncrementClause() const = 0;
    virtual QString GetTableOptions() const;
    /// Whether index names may stand without the table's name (true when the
    /// kind keeps index names per table).
    virtual bool IndexNameHasTableName() const;
    virtual void FillTypeChoices() = 0;
    virtual void FillSizelessTypes() = 0;
    virtual void SetExecutor(TStatementRunner executor);
    virtual int MaxTableNameLength() const;
    virtual int MaxFieldNameLength() const;
    virtual QString AdjustName(const QString& name) const;
    virtual bool CanAutoIncrement() const;
    virtual bool CanDefaultValue() const;
    virtual bool CanNotNull() const;
    virtual bool CanIndexes() const;
    /// Whether the current column gets the auto-increment clause, given the
    /// number of key columns of the table. Base: when it auto-increments.
    virtual bool AcceptsAutoIncrement(int keyColumnCount) const;

    void SetTableInfo(const TTableInfo* info) { m_tableInfo = info; } // not owned
    const TTableInfo* TableInfo() const { return m_tableInfo; }
    /// Names the indexes built must not take: the destination's objects and
    /// the tables a run is about to create.
    void SetTakenNames(QStringList names) { m_takenNames = std::move(names); }
    /// What BuildSql did to index names that the person running the copy
    /// must know of, since the last call; the list is emptied.
    QStringList TakeNotes() { return std::exchange(m_notes, {}); }

    QString CleanTableName(const QString& name) const;
    QString CleanFieldName(const QString& name) const;
    /// Empty when the name is acceptable, else the message that says why.
    QString CheckTableName(const QString& name) const;
    QString CheckFieldName(const QString& name) const;
    QString CheckIndexName(const QString& name) const;

    /// Builds CreateSql and IndexSqls from the description: the columns
    /// with their types, defaults and not-null flags (a key column is always
    /// not null), the key, the foreign keys; one index for every distinct key
    /// of the description's indexes (each column's order kept; an index of the
    /// primary key's columns is the key's own and is not built again).
    void BuildSql();
    /// BuildSql, BeforeCreate, the table statement, AfterCreate.
    bool CreateTableOnly();
    /// Runs each index statement of the last BuildSql.
    void CreateIndexes();
    /// BuildSql, BeforeCreate, the table statement, when it ran each index
    /// statement, AfterCreate.
    bool CreateTableAndIndexes();
    /// CreateSql, CR LF, each index statement followed by CR LF.
    QString GetSqlText() const;

    QString CreateSql() const { return m_createSql; }
    const QStringList& IndexSqls() const { return m_indexSqls; }
    const QStringList& ColumnNames() const { return m_columnNames; }
    QString DefaultType() const { return m_defaultType; }
    const QStringList& TypeChoices() const { return m_typeChoices; }
    const QStringList& TypeModes() const { return m_typeModes; }
    const QStringList& SizelessTypes() const { return m_sizelessTypes; }
    TDBHelper& Helper() const { return *m_helper; }

protected:
    TTableCreator();

    /// Fills the character lists and choices, creates the helper and applies
    /// the program-wide default type; the kinds call it at the end of their
    /// constructor, once their own operations are in place.
    void Initialize();

    /// The column being written.
    const TFieldInfo& FieldInfo() const { return m_fieldInfo; }
    void SetDefaultType(const QString& type) { m_defaultType = type; }
    QStringList& TypeChoicesList() { return m_typeChoices; }
    QStringList& SizelessTypesList() { return m_sizelessTypes; }

private:
    bool RunStatement(const QString& sql) const;
    const TTableInfo& RequireTableInfo() const;
    QString CheckName(const QString& label, const QString& name, int maxLength) const;
    QString ReplaceSeparators(QString name) const;
    QString RemoveQuotesAndBadChars(QString name) const;
    /// The index statements of BuildSql; writtenNameOf maps lower-case source
    /// column names to the names written.
    void BuildIndexSqls(const QHash<QString, QString>& writtenNameOf);
    /// The name an index of the table gets: the kind's form of it, unique
    /// among the names used and taken.
    QString IndexName(const QString& indexName, const QStringList& used);

    QString m_createSql;
    QStringList m_indexSqls;
    QStringList m_quoteChars;
    QStringList m_badChars;
    QStringList m_separatorChars;
    QStringList m_wideParenChars;
    const TTableInfo* m_tableInfo = nullptr; // not owned
    QStringList m_takenNames;
    QStringList m_notes;
    TFieldInfo m_fieldInfo;
    TStatementRunner m_executor;
    std::unique_ptr<TDBHelper> m_helper;
    QStringList m_columnNames;
    QString m_defaultType;
    QStringList m_typeChoices;
    QStringList m_typeModes;
    QStringList m_sizelessTypes;
};

/// A statement runner on the connection: each statement on its own query.
TTableCreator::TStatementRunner StatementRunnerFor(TUniConnection& connection);

/// Raises when the text holds more or less than one statement.
void RequireSingleStatement(const QString& sql);

/// Whether the type text is a type name with an optional size that may stand
/// in a column definition ("nvarchar(50)", "numeric(18,2)", "bit varying",
/// "varchar(MAX)").
bool IsValidColumnType(const QString& type);

} // namespace tarnwick
