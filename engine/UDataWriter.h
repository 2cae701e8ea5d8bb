#pragma once

#include "core/URttiUtil.h"
#include "engine/UDataReader.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace tarnwick {

class TTableStruct;

/// Receives the rows of an item and stores them. The item converter calls
/// BeforeWork once (the first item of a many-to-one run), then per row
/// NewRow, SetValue for each column in order and Write, then AfterWork once
/// (the last item of a many-to-one run), or AbandonWork when the item failed.
class TDataWriter : public TObject {
public:
    /// Sample rows: each row lists its texts by source column index.
    using TSampleRows = QList<QStringList>;

    TDataWriter() = default;
    TDataWriter(const TDataWriter&) = delete;
    TDataWriter& operator=(const TDataWriter&) = delete;

    virtual QStringList FieldNames() const = 0;
    virtual void BeforeWork() {}
    /// Ends the work and keeps what was written.
    virtual void AfterWork() {}
    /// Ends work that failed or was stopped: a writer that can take its rows
    /// back does. Base: AfterWork.
    virtual void AbandonWork() { AfterWork(); }
    virtual void NewRow() {}
    virtual void SetValue(int /*column*/, const TValue& /*value*/) {}
    virtual void Write() {}
    virtual QString Describe() const { return {}; }
    virtual bool NeedInitBySourceTableStruct() const { return true; }
    virtual void InitBySourceTableStruct(const TTableStruct& /*sourceStruct*/) {}
    virtual bool NeedReadSourceSample() const { return false; }
    virtual void ReadSourceSample(const TSampleRows& /*rows*/) {}
    /// Between BeforeWork and AfterWork: the writer holds open work (a
    /// transaction, a file) that AfterWork must end.
    virtual bool IsWorking() const = 0;
    virtual QString ClassName() const = 0;

    /// What the writer did to values that the person running the copy must
    /// know of (a form changed to keep a value), once each, since the last
    /// call; the list is emptied.
    virtual QStringList TakeNotes() { return std::exchange(m_notes, {}); }

    int WriteColumnCount() const { return static_cast<int>(FieldNames().size()); }
    /// "DataWriter class " + class name + CR LF + " Desc: " + Describe.
    QString DebugInfo() const;

protected:
    void AddNote(const QString& note) { m_notes.append(note); }

private:
    QStringList m_notes;
};

} // namespace tarnwick
