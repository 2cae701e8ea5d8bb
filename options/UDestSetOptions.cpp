/*
 * Builds a session's destination side around one TDestOptions object made by the factory. The
 * one-table variant saves and loads that object itself. The many-table variant saves only a
 * container; for each source item it has the container repoint that same object through
 * ConfigItem, so the previous item's settings are overwritten. TSchemaContainOptions joins schema
 * and batch options and caches the target schema's table names for IsNewTable.
 */
#include "options/UDestSetOptions.h"

#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "options/UTableDestOptions.h"

#include <algorithm>

namespace tarnwick {

TUniConnection* TDestSetOptions::TargetConnection() const {
    return TargetDBReady() ? &TargetDBFactory().Connection() : nullptr;
}

// The member schema options are constructed first, so the list is read for their default schema.
// With no ready target the list stays empty until RefreshExistingTables or AfterLoad fills it.
TSchemaContainOptions::TSchemaContainOptions() {
    if (TargetDBReady()) {
        RefreshExistingTables();
    }
}

void TSchemaContainOptions::ConfigItem(TDestOptions& destOptions, const QString& sourceItemName) {
    auto* table = dynamic_cast<TTableDestOptions*>(&destOptions);
    if (table == nullptr) {
        throw TSetupError(QStringLiteral("Invalid class typecast: ") + destOptions.ClassName() +
                          QStringLiteral(" is no TTableDestOptions"));
    }
    table->SetSchema(m_schemaOptions.Schema());
    table->SetTableName(sourceItemName);
    table->SetLoadType(m_batchOptions.LoadType());
    // Columns are cleared before Prepare so that none carry over from the item configured before
    // this one.
    table->ClearFields();
    table->Prepare();
}

// The list belongs to the schema current at the time of the call, so it must be read again after
// the schema changes; AfterLoad does this after a load.
void TSchemaContainOptions::RefreshExistingTables() {
    m_existingTables = TargetDBFactory().GetDictionary().GetTables(m_schemaOptions.Schema());
}

bool TSchemaContainOptions::IsNewTable(const QString& name) const {
    // "orders" is the table "Orders" to SQLite, "Größe" not "GRÖSSE".
    const TDBHelper& helper = TargetDBFactory().GetDictionary().Helper();
    return std::none_of(m_existingTables.begin(), m_existingTables.end(),
                        [&](const QString& table) { return helper.SameName(table, name); });
}

QString TSchemaContainOptions::GetSchemaOrDatabase() const {
    return m_schemaOptions.Schema().isEmpty() ? TargetDBFactory().Connection().Database()
                                              : m_schemaOptions.Schema();
}

void TSchemaContainOptions::SaveToFile(const QString& fileName, const QString& section) {
    m_schemaOptions.SaveToFile(fileName, section);
    m_batchOptions.SaveToFile(fileName, section);
}

void TSchemaContainOptions::LoadFromFile(const QString& fileName, const QString& section) {
    m_schemaOptions.LoadFromFile(fileName, section);
    m_batchOptions.LoadFromFile(fileName, section);
}

bool TSchemaContainOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TSchemaContainOptions>(*this, other);
    return m_schemaOptions.Equals(that.m_schemaOptions) &&
           m_batchOptions.Equals(that.m_batchOptions);
}

void TSchemaContainOptions::AfterLoad() {
    RefreshExistingTables();
}

// m_destType is declared before m_destOptions, so it is set before the factory reads it. Swapping
// the two declarations would pass the factory an unset string.
TDestSetOptions::TDestSetOptions(const TConvertSessionObjectFactory& factory, QString destType)
    : m_destType(std::move(destType)), m_destOptions(factory.NewDestOptions(m_destType)) {}

T1ItemDestSetOptions::T1ItemDestSetOptions(const TConvertSessionObjectFactory& factory,
                                           const QString& destType)
    : TDestSetOptions(factory, destType) {}

void T1ItemDestSetOptions::SelectItemNamed(const QString& /*name*/) {}

QString T1ItemDestSetOptions::ItemDescription() const {
    return DestOptions().GetDescription();
}

void T1ItemDestSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    DestOptions().SaveToFile(fileName, section);
}

// This class keeps the base AfterLoad, which does nothing, so the destination is prepared right
// after its keys are read.
void T1ItemDestSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    DestOptions().LoadFromFile(fileName, section);
    DestOptions().Prepare();
}

bool T1ItemDestSetOptions::Equals(const TDataConvertModel& other) const {
    return DestOptions().Equals(SameClass<T1ItemDestSetOptions>(*this, other).DestOptions());
}

TNItemDestSetOptions::TNItemDestSetOptions(const TConvertSessionObjectFactory& factory,
                                           const QString& destType)
    : TDestSetOptions(factory, destType), m_container(factory.NewDestSetContainOptions(destType)) {}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

void TNItemDestSetOptions::SelectItemNamed(const QString& name) {
    m_container->ConfigItem(DestOptions(), name);
}

QString TNItemDestSetOptions::ItemDescription() const {
    return m_container->GetSchemaOrDatabase();
}

void TNItemDestSetOptions::SaveToFile(const QString& fileName, const QString& section) {
    m_container->SaveToFile(fileName, section);
}

// Loading does not read the target's tables; AfterLoad passes that step on to the container.
void TNItemDestSetOptions::LoadFromFile(const QString& fileName, const QString& section) {
    m_container->LoadFromFile(fileName, section);
}

bool TNItemDestSetOptions::Equals(const TDataConvertModel& other) const {
    return m_container->Equals(*SameClass<TNItemDestSetOptions>(*this, other).m_container);
}

void TNItemDestSetOptions::AfterLoad() {
    m_container->AfterLoad();
}

} // namespace tarnwick
