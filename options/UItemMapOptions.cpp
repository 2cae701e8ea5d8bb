/*
 * The item maps decide, for each step of a conversion run, which source item and destination item
 * are current. The base holds the session's two sets as non-owned pointers and raises a setup
 * error if either is used before it is set. The set-to-set map owns the table map that both of its
 * halves point at, and it passes the sets on to them. It turns a selected-item index into a row of
 * that map, and on the first item it gives the destination half every pair of the run before each
 * table is prepared.
 */
#include "options/UItemMapOptions.h"

#include "app/factory/UConvertSessionObjectFactory.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/USourceSetOptions.h"

#include <algorithm>

namespace tarnwick {

void TItemMapOptions::SetSourceSetOptions(TSourceSetOptions* options) {
    m_sourceSet = options;
}

void TItemMapOptions::SetDestSetOptions(TDestSetOptions* options) {
    m_destSet = options;
}

TSourceSetOptions& TItemMapOptions::SourceSet() const {
    // Raising here turns a missing SetSourceSetOptions call into an error that names the class,
    // rather than a null dereference.
    if (m_sourceSet == nullptr) {
        throw TSetupError(ClassName() + QStringLiteral(" has no source set"));
    }
    return *m_sourceSet;
}

TDestSetOptions& TItemMapOptions::DestSet() const {
    if (m_destSet == nullptr) {
        throw TSetupError(ClassName() + QStringLiteral(" has no destination set"));
    }
    return *m_destSet;
}

int TItemMapOptions::ItemCount() const {
    return SourceSet().ItemCount();
}

void TItemMapOptions::ItemConverted(int /*index*/) {}

QStringList TItemMapOptions::TakeNotes() {
    return {};
}

void TItemMapOptions::SaveToFile(const QString& /*fileName*/, const QString& /*section*/) {}

void TItemMapOptions::LoadFromFile(const QString& /*fileName*/, const QString& /*section*/) {}

bool TItemMapOptions::Equals(const TDataConvertModel& other) const {
    // Only class names are compared, since these kinds keep no state.
    return other.ClassName() == ClassName();
}

void T1To1ItemMapOptions::SelectItem(int /*index*/) {}

void TNTo1ItemMapOptions::SelectItem(int index) {
    SourceSet().SelectItem(index);
    TDestOptions& dest = DestSet().DestOptions();
    dest.SetInManyToOne(true);
    dest.SetIsFirstItem(index == 0);
    // With 3 items, index 0 is flagged first, and only index 2 is flagged last, because
    // ItemCount() == 3 == 2 + 1.
    dest.SetIsLastItem(ItemCount() == index + 1);
}

TNToNItemMapOptions::TNToNItemMapOptions(const TConvertSessionObjectFactory& factory,
                                         const TConvertTypeOptions& convertType)
    : m_sourceColumnOptions(factory.NewItemMapSourceColumnOptions(convertType.SourceType())),
      m_destColumnOptions(factory.NewItemMapDestColumnOptions(convertType.DestType())) {
    // Both halves edit this same vector; it is declared before them, so it is destroyed after
    // them.
    m_sourceColumnOptions->SetItems(&m_items);
    m_destColumnOptions->SetItems(&m_items);
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SetSourceSetOptions(TSourceSetOptions* options) {
    TItemMapOptions::SetSourceSetOptions(options);
    m_sourceColumnOptions->SetSourceSetOptions(options);
    m_destColumnOptions->SetSourceSetOptions(options);
}

void TNToNItemMapOptions::SetDestSetOptions(TDestSetOptions* options) {
    TItemMapOptions::SetDestSetOptions(options);
    m_sourceColumnOptions->SetDestSetOptions(options);
    m_destColumnOptions->SetDestSetOptions(options);
}

int TNToNItemMapOptions::ItemCount() const {
    // Unselected rows stay in the map but are not part of the run.
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const auto& item) { return item.selected; }));
}

int TNToNItemMapOptions::GetOriginIndex(int n) const {
    int seen = 0;
    for (size_t position = 0; position < m_items.size(); ++position) {
        // seen counts the selected rows passed so far. For selections [false, true, true] and n =
        // 1, row 0 is skipped, row 1 has seen 0, and row 2 has seen 1, so the result is 2.
        if (m_items[position].selected && seen++ == n) {
            return static_cast<int>(position);
        }
    }
    // An n at or past ItemCount() matches no row and raises instead of returning a bad position.
    throw TError(QStringLiteral("TNToNItemMapOptions.GetOriginIndex(") + QString::number(n) +
                 QLatin1Char(')'));
}

QString TNToNItemMapOptions::DestNameOf(int origin) const {
    const QString sourceName = m_items[static_cast<size_t>(origin)].sourceName;
    const QString destName = m_destColumnOptions->GetDestName(origin);
    // The marker is matched case-insensitively and is replaced by the source set's default name
    // for that source item.
    if (destName.compare(QLatin1String("To Be Created"), Qt::CaseInsensitive) != 0) {
        return destName;
    }
    return SourceSet().DefaultDestName(sourceName);
}

void TNToNItemMapOptions::SelectItem(int index) {
    // Only index 0 gathers every pair, so BeforeRun runs once per run and later indexes reuse
    // m_runDestNames.
    if (index == 0) {
        QList<QPair<QString, QString>> sourceToDest;
        for (int n = 0; n < ItemCount(); ++n) {
            const int origin = GetOriginIndex(n);
            sourceToDest.append(
                {m_items[static_cast<size_t>(origin)].sourceName, DestNameOf(origin)});
        }
        m_runDestNames = m_destColumnOptions->BeforeRun(sourceToDest);
    }
    const int origin = GetOriginIndex(index);
    const QString sourceName = m_items[static_cast<size_t>(origin)].sourceName;
    // If BeforeRun answered fewer names than there are items, the row's own destination is used.
    QString destName = m_runDestNames.value(index, DestNameOf(origin));
    SourceSet().SelectItemNamed(sourceName);
    // A table that cannot be made fails the item with the reason, not later
    // with a write into a table that is not there.
    try {
        destName = m_destColumnOptions->PrepareDestTable(destName);
    } catch (const std::exception& error) {
        throw TError(QStringLiteral("The table \"") + destName +
                     QStringLiteral("\" cannot be created: ") + ExceptionMessage(error));
    }
    // The row keeps the name actually written, which may differ from the one given.
    m_items[static_cast<size_t>(origin)].destName = destName;
    DestSet().SelectItemNamed(destName);
    // This comes after the destination is selected, so the map lands in the now-current
    // destination options.
    m_destColumnOptions->ApplyFieldsMap(sourceName);
}

void TNToNItemMapOptions::ItemConverted(int /*index*/) {
    m_destColumnOptions->AfterItemWritten();
}

QStringList TNToNItemMapOptions::TakeNotes() {
    return m_destColumnOptions->TakeNotes();
}

void TNToNItemMapOptions::SaveToFile(const QString& fileName, const QString& section) {
    m_sourceColumnOptions->SaveToFile(fileName, section);
    // Loading keeps this order; the destination half may replace the items from "TableMaps".
    m_destColumnOptions->SaveToFile(fileName, section);
}

void TNToNItemMapOptions::LoadFromFile(const QString& fileName, const QString& section) {
    m_sourceColumnOptions->LoadFromFile(fileName, section);
    m_destColumnOptions->LoadFromFile(fileName, section);
}

bool TNToNItemMapOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TNToNItemMapOptions>(*this, other);
    // The source half's IncludeAllSourceItems flag is not compared.
    return m_items == that.m_items && m_destColumnOptions->Equals(*that.m_destColumnOptions);
}

} // namespace tarnwick
