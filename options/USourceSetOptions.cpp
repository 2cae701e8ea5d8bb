/*
 * Models the source side of a session as one source-options object that is pointed at one item at
 * a time. A single-item set simply saves, loads and samples that object. A many-item set pairs it
 * with a choice object made by the factory. The choice lists the item names and, through
 * ConfigItem, writes the chosen position's schema and table into the source options, after which
 * the sample is read again. TSchemaChoiceOptions is such a choice, built from a schema object and
 * a chosen-items object that it saves and loads in that order.
 */
#include "options/USourceSetOptions.h"

#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "db/UUniConnection.h"
#include "options/UTableSourceOptions.h"

#include <QFile>

namespace tarnwick {

QString TSourceSetChoiceOptions::DisplayNameOf(const QString& itemName) const {
    return itemName;
}

QString TSourceSetChoiceOptions::DefaultDestName(const QString& itemName) const {
    return itemName;
}

int TSchemaChoiceOptions::ItemCount() const {
    return static_cast<int>(m_itemsOptions.Items().size());
}

QString TSchemaChoiceOptions::Item(int position) const {
    // With three items, position 3 throws "List index out of bounds (3)" and position -1 throws
    // "List index out of bounds (-1)".
    if (position < 0 || position >= ItemCount()) {
        throw TError(QStringLiteral("List index out of bounds (") + QString::number(position) +
                     QLatin1Char(')'));
    }
    return m_itemsOptions.Items().at(position);
}

int TSchemaChoiceOptions::IndexOfItem(const QString& name) const {
    return static_cast<int>(m_itemsOptions.Items().indexOf(name));
}

QStringList TSchemaChoiceOptions::ItemList() const {
    return m_itemsOptions.Items();
}

void TSchemaChoiceOptions::ConfigItem(TSourceOptions& sourceOptions, int position) {
    // Only table source options take a schema and a table name, so any other kind is refused with
    // a setup error.
    auto* table = dynamic_cast<TTableSourceOptions*>(&sourceOptions);
    if (table == nullptr) {
        throw TSetupError(QStringLiteral("Invalid class typecast: ") + sourceOptions.ClassName() +
                          QStringLiteral(" is no TTableSourceOptions"));
    }
    table->SetSchema(m_schemaOptions.Schema());
    table->SetTableName(Item(position));
}

QString TSchemaChoiceOptions::GetSchemaOrDatabase() const {
    // An empty schema on a connection to database "sales" gives "sales"; schema "dbo" gives "dbo".
    return m_schemaOptions.Schema().isEmpty() ? SourceDBFactory().Connection().Database()
                                              : m_schemaOptions.Schema();
}

void TSchemaChoiceOptions::SaveToFile(const QString& fileName, const QString& section) {
    // Both objects write to the same section: the schema keys first, then "SelectedItems".
    m_schemaOptions.SaveToFile(fileName, section);
    m_itemsOptions.SaveToFile(fileName, section);
}

void TSchemaChoiceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    m_schemaOptions.LoadFromFile(fileName, section);
    m_itemsOptions.LoadFromFile(fileName, section);
}

bool TSchemaChoiceOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TSchemaChoiceOptions>(*this, other);
    // Both parts must match, with the schema compared before the items.
    return m_schemaOptions.Equals(that.m_schemaOptions) &&
           m_itemsOptions.Equals(that.m_itemsOptions);
}

// m_sourceType is declared before m_sourceOptions, so it is already set when the factory call
// reads it; the moved-from parameter must not be used there, and reordering the members would hand
// the factory an empty type.
TSourceSetOptions::TSourceSetOptions(const TConvertSessionObjectFactory& factory,
                                     QString sourceType)
    : m_sourceType(std::move(sourceType)), m_sourceOptions(factory.NewSourceOptions(m_sourceType)) {
}

QString TSourceSetOptions::DefaultDestName(const QString& itemName) const {
    return itemName;
}

T1ItemSourceSetOptions::T1ItemSourceSetOptions(const TConvertSessionObjectFactory& factory,
                                               const QString& sourceType)
    : TSourceSetOptions(factory, sourceType) {}

// One item is always current: there is nothing to point at.
void T1ItemSourceSetOptions::SelectItem(int /*position*/) {}

void T1ItemSourceSetOptions::SelectItemNamed(const QString& /*name*/) {}

void T1ItemSourceSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    SourceOptions().SaveToFile(fileName, section);
}

void T1ItemSourceSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    SourceOptions().LoadFromFile(fileName, section);
    // The sample is read after loading, so it reflects the loaded settings.
    SourceOptions().ReadSample();
}

bool T1ItemSourceSetOptions::Equals(const TDataConvertModel& other) const {
    return SourceOptions().Equals(SameClass<T1ItemSourceSetOptions>(*this, other).SourceOptions());
}

TNItemSourceSetOptions::TNItemSourceSetOptions(const TConvertSessionObjectFactory& factory,
                                               const QString& sourceType, const QString& setType)
    : TSourceSetOptions(factory, sourceType), m_setType(setType),
      m_choice(factory.NewSourceSetChoiceOptions(sourceType)) {
    // The source options learn the set type once, at construction, before any item is chosen.
    SourceOptions().SetSetType(setType);
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

bool TNItemSourceSetOptions::IsManyToMany() const {
    return m_setType == QLatin1String("SetTypeNToN");
}

int TNItemSourceSetOptions::ItemCount() const {
    return m_choice->ItemCount();
}

void TNItemSourceSetOptions::SelectItem(int position) {
    // The order matters: the item is configured first, then the column selection is cleared for a
    // many-to-many set without column mapping, and only then is the sample read for the new item.
    m_choice->ConfigItem(SourceOptions(), position);
    if (IsManyToMany() && !SourceOptions().MapColumns()) {
        SourceOptions().ClearSelection();
    }
    SourceOptions().ReadSample();
}

void TNItemSourceSetOptions::SelectItemNamed(const QString& name) {
    // An unknown name gives -1; with TSchemaChoiceOptions, that makes Item throw the out-of-bounds
    // error inside ConfigItem.
    SelectItem(m_choice->IndexOfItem(name));
}

QString TNItemSourceSetOptions::DefaultDestName(const QString& itemName) const {
    return m_choice->DefaultDestName(itemName);
}

void TNItemSourceSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    // The choice keys are written before the source options keys, in the same section.
    m_choice->SaveToFile(fileName, section);
    SourceOptions().SaveToFile(fileName, section);
}

void TNItemSourceSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    // The choice is loaded first so its item list is known before the first item is picked below.
    m_choice->LoadFromFile(fileName, section);
    // Older many-to-many files kept no column selection: every table is then
    // read whole, and the shared source keys must not be taken as one.
    bool loadSource = !IsManyToMany();
    if (!loadSource) {
        QFile file(fileName);
        // The whole file is searched as raw bytes, so "MapColumns=" in any section counts; a file
        // that cannot be opened leaves the source options as they were.
        loadSource = file.open(QIODevice::ReadOnly) && file.readAll().contains("MapColumns=");
    }
    if (loadSource) {
        SourceOptions().LoadFromFile(fileName, section);
    }
    // With no items, the source options are not pointed at any item and no sample is read.
    if (m_choice->ItemCount() > 0) {
        SourceOptions().SetItemName(m_choice->Item(0));
        SourceOptions().ReadSample();
    }
}

bool TNItemSourceSetOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TNItemSourceSetOptions>(*this, other);
    return m_choice->Equals(*that.m_choice) && SourceOptions().Equals(that.SourceOptions());
}

} // namespace tarnwick
