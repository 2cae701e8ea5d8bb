#pragma once

#include "core/UNameValueList.h"
#include "db/UTableInfo.h"
#include "options/UDataConvertModel.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <memory>
#include <utility>
#include <vector>

namespace tarnwick {

class TCreateDestTableCommand;
class TDestOptions;
class TDestSetOptions;
class TSchemaContainOptions;
class TSourceOptions;
class TSourceSetOptions;

/// One row of a table map: whether the source item is converted, and into
/// which destination.
struct TItemMapItem {
    bool selected = false;
    QString sourceName;
    QString destName;

    bool operator==(const TItemMapItem& other) const = default;
};
using TItemMapItems = std::vector<TItemMapItem>;

/// What both halves of a set-to-set map share: the table map (owned by the
/// item map options) and the session's two sets (not owned).
class TItemMapColumnOptions : public TDataConvertModel {
public:
    void SetItems(TItemMapItems* items) { m_items = items; } // not owned
    void SetSourceSetOptions(TSourceSetOptions* options) { m_sourceSet = options; }
    void SetDestSetOptions(TDestSetOptions* options) { m_destSet = options; }

protected:
    TItemMapItems& Items() const;
    TSourceSetOptions& SourceSet() const;
    TDestSetOptions& DestSet() const;

private:
    TItemMapItems* m_items = nullptr;         // not owned
    TSourceSetOptions* m_sourceSet = nullptr; // not owned
    TDestSetOptions* m_destSet = nullptr;     // not owned
};

/// The source half of a set-to-set map: which source items there are.
class TItemMapSourceColumnOptions : public TItemMapColumnOptions {
public:
    bool IncludeAllSourceItems() const { return m_includeAllSourceItems; }
    void SetIncludeAllSourceItems(bool value) { m_includeAllSourceItems = value; }
    /// Items := one selected item per name, going to a table of its own name.
    void SetItemNames(const QStringList& names);

    /// "IncludeAllSourceItems".
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// "IncludeAllSourceItems" (default true); the names of "SelectedItems",
    /// else "SelectedTables", else "Tables", each a selected item.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;

private:
    bool m_includeAllSourceItems = true;
};

/// The source half for tables.
class TTableItemMapSourceColumnOptions : public TItemMapSourceColumnOptions {
public:
    QString ClassName() const override {
        return QStringLiteral("TTableItemMapSourceColumnOptions");
    }
};

/// The destination half of a set-to-set map. This base keeps no field maps:
/// it stores nothing and leaves destination names as they are.
class TItemMapDestColumnOptions : public TItemMapColumnOptions {
public:
    /// Before the first item of a run, with the source and destination name
    /// of every item; answers the destination name each item is to use, in
    /// the same order. Base: the names as given.
    virtual QStringList BeforeRun(const QList<QPair<QString, QString>>& sourceToDest);
    /// Puts the field map of the source item into the current options.
    virtual void ApplyFieldsMap(const QString& sourceName);
    /// Makes sure the destination exists; the name to use.
    virtual QString PrepareDestTable(const QString& destName);
    /// Work after an item's rows are written.
    virtual void AfterItemWritten();
    virtual QString GetDestName(int index) const;
    /// What the run did to names that the person running it must know of,
    /// since the last call; the list is emptied.
    QStringList TakeNotes() { return std::exchange(m_notes, {}); }

    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TItemMapDestColumnOptions"); }

protected:
    void AddNote(const QString& note);

private:
    QStringList m_notes;
};

/// The field map of one source/destination option pair as one line of text:
/// per source column "selected;source;destination;date format;flag", the
/// groups joined by "|".
class TFieldsMapStringTranslator {
public:
    void SetSourceOptions(TSourceOptions* options) { m_sourceOptions = options; } // not owned
    void SetDestOptions(TDestOptions* options) { m_destOptions = options; }       // not owned

    QString ToText() const;
    /// Selects the source columns and lists the destination columns the line names.
    void FromText(const QString& line);

private:
    TSourceOptions* m_sourceOptions = nullptr; // not owned
    TDestOptions* m_destOptions = nullptr;     // not owned
};

/// The destination half for tables: the table map and a field map per
/// source table, and destination tables created when they do not exist.
class TTableItemMapDestColumnOptions : public TItemMapDestColumnOptions {
public:
    TTableItemMapDestColumnOptions();
    ~TTableItemMapDestColumnOptions() override;

    /// source table -> field map line.
    TNameValueList& FieldsMaps() { return m_fieldsMaps; }
    const TNameValueList& FieldsMaps() const { return m_fieldsMaps; }
    bool TableCreated() const { return m_tableCreated; }

    /// A table just created from the source gets every source column, and its
    /// map is stored; otherwise the stored map is applied.
    void ApplyFieldsMap(const QString& sourceName) override;
    /// Names the destinations (see DestTableNames), notes which ones the run
    /// will create and, when the settings allow and it creates several, the
    /// source's enforced relationships.
    QStringList BeforeRun(const QList<QPair<QString, QString>>& sourceToDest) override;
    /// An existing table is kept; a missing one is created from the source
    /// table, with a FOREIGN KEY clause for each enforced relationship to
    /// another table the run creates.
    QString PrepareDestTable(const QString& destName) override;
    /// Builds the indexes of a table created for this item, and the child
    /// tables holding the files of its source's attachment columns.
    void AfterItemWritten() override;

    /// "TableMaps" and "FieldsMaps"; a name that the forms cannot hold is
    /// refused, naming it.
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// "TableMaps" (its selected groups become the items, when it is not
    /// empty) and "FieldsMaps".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TTableItemMapDestColumnOptions"); }

    /// The groups of a table map or field map line, "#" read as ";" when the
    /// text holds no ";"; a group of fewer than three fields raises.
    static std::vector<QStringList> SplitGroups(const QString& text);

private:
    void CheckCanSave() const;
    TCreateDestTableCommand& CreateCommand();
    /// The destination set's container of tables in a schema.
    TSchemaContainOptions& SchemaContainer() const;
    /// The relationships of a source table that become its foreign keys.
    std::vector<TRelationship> ForeignKeysOf(const QString& sourceTable) const;
    /// The destination name of every item as the target can take it: a name
    /// the target reserves for itself gets the kind's usable form ("_" before
    /// SQLite's "sqlite_"); a changed name, or one that another kind of
    /// object of the target (an index, a view) holds, gets "_2", "_3" ...
    /// until it is no item's destination and no name of the target. A name
    /// kept as given is never changed; two items may share it on purpose.
    QStringList DestTableNames(const QList<QPair<QString, QString>>& sourceToDest);

    TNameValueList m_fieldsMaps;
    QHash<QString, QString> m_createdByRun; // lower-case source table -> destination table
    std::vector<TRelationship> m_relationships;
    std::unique_ptr<TCreateDestTableCommand> m_createCommand;
    TFieldsMapStringTranslator m_translator;
    bool m_tableCreated = false;
    QString m_createdFrom; // the source table of the table created for this item
};

} // namespace tarnwick
