#pragma once

#include "options/USourceOptions.h"
#include "options/USourceSchemaOptions.h"

#include <memory>

namespace tarnwick {

class TConvertSessionObjectFactory;

/// The choice of a many-item source: which items it holds and how the
/// source options are pointed at one of them.
class TSourceSetChoiceOptions : public TDataConvertModel {
public:
    virtual int ItemCount() const = 0;
    virtual QString Item(int position) const = 0;
    virtual int IndexOfItem(const QString& name) const = 0;
    virtual QStringList ItemList() const = 0;
    /// Points the source options at the item at the position.
    virtual void ConfigItem(TSourceOptions& sourceOptions, int position) = 0;
    /// The name the choice shows for an item. Base: unchanged.
    virtual QString DisplayNameOf(const QString& itemName) const;
    /// The destination an item goes to when none is named. Base: the item's name.
    virtual QString DefaultDestName(const QString& itemName) const;
};

/// The chosen tables of one source schema.
class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
public:
    TSourceSchemaOptions& SchemaOptions() { return m_schemaOptions; }
    const TSourceSchemaOptions& SchemaOptions() const { return m_schemaOptions; }
    TSourceItemsOptions& ItemsOptions() { return m_itemsOptions; }
    const TSourceItemsOptions& ItemsOptions() const { return m_itemsOptions; }

    int ItemCount() const override;
    QString Item(int position) const override;
    int IndexOfItem(const QString& name) const override;
    QStringList ItemList() const override;
    /// The source table options get the choice's schema and the item as table.
    void ConfigItem(TSourceOptions& sourceOptions, int position) override;
    /// The schema, or the source connection's database when it is empty.
    QString GetSchemaOrDatabase() const;

    /// The schema keys, then "SelectedItems".
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TSchemaChoiceOptions"); }

private:
    TSourceSchemaOptions m_schemaOptions;
    TSourceItemsOptions m_itemsOptions;
};

/// The source side of a session: one item, or many items of one kind.
class TSourceSetOptions : public TDataConvertModel {
public:
    /// "Table" or "Query".
    QString SourceType() const { return m_sourceType; }
    TSourceOptions& SourceOptions() const { return *m_sourceOptions; }

    virtual int ItemCount() const = 0;
    /// Points the source options at the item at the position.
    virtual void SelectItem(int position) = 0;
    /// Points the source options at the item of that name.
    virtual void SelectItemNamed(const QString& name) = 0;
    /// The default destination name of a source item.
    virtual QString DefaultDestName(const QString& itemName) const;

protected:
    /// The source options of the type, created by the factory.
    TSourceSetOptions(const TConvertSessionObjectFactory& factory, QString sourceType);

private:
    QString m_sourceType;
    std::unique_ptr<TSourceOptions> m_sourceOptions;
};

/// A source of one item: a table or a query.
class T1ItemSourceSetOptions : public TSourceSetOptions {
public:
    T1ItemSourceSetOptions(const TConvertSessionObjectFactory& factory, const QString& sourceType);

    int ItemCount() const override { return 1; }
    void SelectItem(int position) override;
    void SelectItemNamed(const QString& name) override;

    void SaveToFile(const QString& fileName, const QString& section) override;
    /// Loads the source options and reads their sample.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("T1ItemSourceSetOptions"); }
};

/// A source of many tables, read one after the other by the same source
/// options; the choice lists the tables.
class TNItemSourceSetOptions : public TSourceSetOptions {
public:
    /// sourceType is the type without "Set" ("Table"); setType "SetTypeNTo1"
    /// or "SetTypeNToN".
    TNItemSourceSetOptions(const TConvertSessionObjectFactory& factory, const QString& sourceType,
                           const QString& setType);
    ~TNItemSourceSetOptions() override;

    QString SetType() const { return m_setType; }
    TSourceSetChoiceOptions& Choice() const { return *m_choice; }

    int ItemCount() const override;
    /// The choice points the source options at the item; a many-to-many set
    /// without column mapping reads every table whole; then the sample.
    void SelectItem(int position) override;
    void SelectItemNamed(const QString& name) override;
    QString DefaultDestName(const QString& itemName) const override;

    /// The choice, then the source options.
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// The choice; the source options (in a many-to-many set only when the
    /// file holds "MapColumns="); the first item; its sample.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TNItemSourceSetOptions"); }

private:
    bool IsManyToMany() const;

    QString m_setType;
    std::unique_ptr<TSourceSetChoiceOptions> m_choice;
};

} // namespace tarnwick
