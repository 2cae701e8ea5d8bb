/*
 * Implements TTaskSession, which keeps the session kind, a per-kind recent list and the file name.
 * Also implements TConvertSession, which owns the session models and one TSessionItem that is
 * reused for every item of a run. ConfigOne selects an item in the item map, then binds the item
 * to the current source and destination options and copies its limits and row selection. The
 * item's PrepareSides, called from TConvertItem::Prepare, then pulls the reader and the writer
 * from those options. In a many-to-one run the item remembers whether the shared writer is already
 * prepared; BeginRun and AbandonItem clear that memory. Saving, loading, cloning and comparing go
 * through the models.
 */
#include "engine/UConvertSession.h"

#include "core/UError.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"

namespace tarnwick {

namespace {
// Each session kind appends its own sub-key to this root, so every kind keeps a separate recent
// list.
const QString kMruRoot = QStringLiteral("Software\\Korvanta\\Tarnwick\\");

void Step(const QString& name) {
    TLog::Global().Debug(name);
}

// Used in the base-class initializer. The base is built before m_models, so the kind must be read
// from the models parameter.
TSessionKind KindOf(const TConvertSessionObjectFactory& factory, const TSessionModels& models) {
    return factory.SessionKindOf(models.ConvertType().ConvertType());
}
} // namespace

TTaskSession::TTaskSession(const TSessionKind& kind)
    : m_kind(kind), m_mruList(kMruRoot + kind.mruSubKey) {}

/// The item as the session's options fill it: the current source and
/// destination options hand over their reader and writer.
class TConvertSession::TSessionItem : public TConvertItem {
public:
    // The pointers are not checked. PrepareSides dereferences them, so Bind must run before
    // Prepare; ConfigOne does this for every item.
    void Bind(TSourceOptions* source, TDestOptions* dest) {
        m_source = source;
        m_dest = dest;
    }
    // With the flag cleared, the first item that reaches PrepareSides prepares the destination.
    void BeginRun() { m_manyToOneDestReady = false; }

protected:
    void PrepareSides() override {
        TSourceOptions& source = *m_source;
        TDestOptions& dest = *m_dest;
        TLog::GetLogger(QStringLiteral("cmdline"))
            .Debug(QStringLiteral("SourceOptions.PrepareConvert"));
        Step(QStringLiteral("SourceOptions.PrepareConvert"));
        source.PrepareConvert();
        Step(QStringLiteral("SourceOptions.DataReader"));
        TDataReader& reader = source.DataReader();
        // A many-to-one run keeps its first prepared destination and writer
        // for every item. "First" is the first item that got this far: when
        // item 0 failed before, the next one prepares the destination.
        if (!dest.InManyToOne() || dest.IsFirstItem() || !m_manyToOneDestReady) {
            Step(QStringLiteral("DestOptions.PrepareConvert"));
            dest.PrepareConvert();
            Step(QStringLiteral("DestOptions.DataWriter"));
            SetDataWriter(&dest.DataWriter());
            // The flag is set only in a many-to-one run. Outside one, the first test of the
            // condition already sends every item through this branch.
            m_manyToOneDestReady = dest.InManyToOne();
        } else if (dest.NeedRefreshAfterNTo1First()) {
            Step(QStringLiteral("SourceOptions.SelectAllColumns"));
            source.SelectAllColumns();
            Step(QStringLiteral("DestOptions.RefreshAfterNTo1First"));
            dest.RefreshAfterNTo1First(source.OriginColumns());
            Step(QStringLiteral("DestOptions.DataWriter"));
            SetDataWriter(&dest.DataWriter());
        }
        // Source details are set for every item, even when the writer is kept. SetSource also
        // drops the previous row-range wrapper.
        SetSource(&reader, &source.TableStruct(), &source.SampleRows(),
                  source.SelectedColumnCount(), source.OriginColumnCount());
        TLog::Global().Debug(source.DebugInfo());
        TLog::Global().Debug(dest.DebugInfo());
    }

private:
    TSourceOptions* m_source = nullptr; // not owned
    TDestOptions* m_dest = nullptr;     // not owned
    bool m_manyToOneDestReady = false;
};

TConvertSession::TConvertSession(const TConvertSessionObjectFactory& factory,
                                 std::unique_ptr<TConvertTypeOptions> convertType)
    : TConvertSession(factory, std::make_unique<TSessionModels>(factory, std::move(convertType))) {}

TConvertSession::TConvertSession(const TConvertSessionObjectFactory& factory,
                                 std::unique_ptr<TSessionModels> models)
    : TTaskSession(KindOf(factory, *models)), m_factory(factory), m_models(std::move(models)),
      m_item(std::make_unique<TSessionItem>()) {}

TConvertSession::~TConvertSession() = default;

std::unique_ptr<TConvertSession>
TConvertSession::CreateFromFile(const TConvertSessionObjectFactory& factory,
                                const QString& fileName) {
    std::unique_ptr<TConvertSession> session(
        new TConvertSession(factory, TSessionModels::CreateFromFile(factory, fileName)));
    // The file name is set and recorded only after loading succeeded. If CreateFromFile throws,
    // the recent list stays unchanged.
    session->SetFileName(fileName);
    session->MruList().Add(fileName);
    return session;
}

TConvertItem& TConvertSession::Item() const {
    return *m_item;
}

int TConvertSession::ItemCount() const {
    return m_models->ItemMap().ItemCount();
}

TSourceOptions& TConvertSession::CurrentSource() const {
    return m_models->SourceSet().SourceOptions();
}

TDestOptions& TConvertSession::CurrentDest() const {
    return m_models->DestSet().DestOptions();
}

void TConvertSession::ConfigOne(int index) {
    // Selecting must come first: CurrentSource and CurrentDest below return the options of the
    // selected item.
    m_models->ItemMap().SelectItem(index);
    for (const QString& line : m_models->DebugInfo()) {
        TLog::Global().Debug(line);
    }
    TDestOptions& dest = CurrentDest();
    m_item->SetIsMultiItem(ItemCount() > 1);
    m_item->Bind(&CurrentSource(), &dest);
    m_item->SetErrorsToAllow(m_models->Misc().ErrorsToAllow());
    const TConvertRowsSelectOptions& rows = m_models->RowsSelect();
    // The values are copied, so a change to the options takes effect only at the next ConfigOne.
    m_item->SetRowsSelect({rows.LoadRowsType(), rows.SkipRows(), rows.LoadRows()});
    // IsLastItem decides EndsWriter: only the last item of a many-to-one run ends the shared
    // writer's work.
    m_item->SetManyToOne(dest.InManyToOne(), dest.IsLastItem());
}

bool TConvertSession::NeedConvert() const {
    return CurrentDest().NeedConvert();
}

void TConvertSession::AfterConvertOne(int index) {
    m_models->ItemMap().ItemConverted(index);
}

void TConvertSession::BeginRun() {
    m_item->BeginRun();
}

void TConvertSession::FinishOpenWriter() {
    TDataWriter* writer = m_item->DataWriter();
    // Only a writer still at work is finished. A null writer means no item got as far as
    // SetDataWriter.
    if (writer != nullptr && writer->IsWorking()) {
        Step(QStringLiteral("TConvertSession.FinishOpenWriter DataWriter.AfterWork"));
        writer->AfterWork();
    }
}

bool TConvertSession::WriterIsWorking() const {
    const TDataWriter* writer = m_item->DataWriter();
    return writer != nullptr && writer->IsWorking();
}

void TConvertSession::AbandonItem() {
    TDataWriter* writer = m_item->DataWriter();
    if (writer != nullptr && writer->IsWorking()) {
        Step(QStringLiteral("TConvertSession.AbandonItem DataWriter.AbandonWork"));
        writer->AbandonWork();
    }
    // Clearing the many-to-one flag makes the next item prepare the destination again, as a first
    // item would.
    m_item->BeginRun();
}

QStringList TConvertSession::TakeNotes() {
    QStringList notes = m_models->ItemMap().TakeNotes();
    // The writer is null before any item was prepared. The item map's notes come first in the
    // result.
    if (TDataWriter* writer = m_item->DataWriter()) {
        notes += writer->TakeNotes();
    }
    return notes;
}

TUniConnection* TConvertSession::TargetConnection() const {
    return m_models->DestSet().TargetConnection();
}

QString TConvertSession::SourceItemName() const {
    return CurrentSource().GetItemName();
}

QString TConvertSession::DestItemName() const {
    return CurrentDest().GetItemName();
}

QString TConvertSession::SourceDescription() const {
    // Errors are logged and swallowed, so failure reporting can call this without a second
    // exception.
    try {
        return CurrentSource().GetDescription();
    } catch (const std::exception& error) {
        TLog::Global().Debug(QStringLiteral("TConvertSession.SourceDescription: ") +
                             ExceptionMessage(error));
        return {};
    }
}

QString TConvertSession::Describe() const {
    // Only the source side is guarded; an exception from the destination description propagates.
    return QStringLiteral("From : ") + SourceDescription() + QStringLiteral("\r\nTo : ") +
           m_models->DestSet().ItemDescription();
}

void TConvertSession::SaveToFile(const QString& fileName) {
    // The name enters the recent list before saving. If saving throws, the name stays listed, but
    // FileName keeps its old value.
    MruList().Add(fileName);
    m_models->SaveToFile(fileName, SectionName());
    SetFileName(fileName);
}

// Leaves FileName and the recent list alone; the executor uses it to dump a copy of the session.
void TConvertSession::SaveModels(const QString& fileName) {
    m_models->SaveModels(fileName, SectionName());
}

void TConvertSession::LoadFromFile(const QString& fileName) {
    MruList().Add(fileName);
    m_models->LoadFromFile(fileName, SectionName());
    SetFileName(fileName);
}

std::unique_ptr<TConvertSession> TConvertSession::Clone() const {
    // The clone gets new models built from a filled copy of the convert type. Its file name is
    // empty, and it is not added to the recent list.
    return std::make_unique<TConvertSession>(
        m_factory, TConvertTypeOptions::CloneFilled(m_models->ConvertType()));
}

bool TConvertSession::Equals(const TConvertSession& other) const {
    // Only the models are compared; kind and file name play no part.
    return m_models->Equals(other.Models());
}

} // namespace tarnwick
