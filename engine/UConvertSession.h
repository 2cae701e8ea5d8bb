#pragma once

#include "app/factory/UConvertSessionObjectFactory.h"
#include "engine/UConvertItem.h"
#include "platform/UMruList.h"

#include <QString>

#include <memory>

namespace tarnwick {

class TConvertTypeOptions;
class TDestOptions;
class TSessionModels;
class TSourceOptions;
class TUniConnection;

/// A job kept in a file: its kind's recent list, file filter, default
/// extension and INI section, and the file it was last saved to or loaded from.
class TTaskSession {
public:
    explicit TTaskSession(const TSessionKind& kind);
    virtual ~TTaskSession() = default;
    TTaskSession(const TTaskSession&) = delete;
    TTaskSession& operator=(const TTaskSession&) = delete;

    /// The recent files of this session kind.
    TMruList& MruList() { return m_mruList; }
    QString FileFilter() const { return m_kind.fileFilter; }
    QString DefaultExt() const { return m_kind.defaultExt; }
    QString SectionName() const { return m_kind.sectionName; }
    /// Empty for a session never saved or loaded.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

private:
    TSessionKind m_kind;
    TMruList m_mruList;
    QString m_fileName;
};

/// One saved conversion: its six option objects and the item the run works
/// on. ConfigOne makes an item current, the item converter runs it,
/// AfterConvertOne closes it.
class TConvertSession : public TTaskSession {
public:
    /// The option objects of the convert type, from the factory (not owned,
    /// it outlives the session).
    TConvertSession(const TConvertSessionObjectFactory& factory,
                    std::unique_ptr<TConvertTypeOptions> convertType);
    ~TConvertSession() override;

    /// A session of the file's type (or of its extension), loaded from it.
    static std::unique_ptr<TConvertSession>
    CreateFromFile(const TConvertSessionObjectFactory& factory, const QString& fileName);

    TSessionModels& Models() const { return *m_models; }
    TConvertItem& Item() const;
    /// The item map's item count.
    int ItemCount() const;
    /// Selects item index on both sides (a many-to-many run creates its
    /// destination table when missing), logs every model at Debug and points
    /// the item at the current options.
    void ConfigOne(int index);
    /// Whether the current destination copies rows at all ("Struct Only" does not).
    bool NeedConvert() const;
    /// The item is done: a table created for it gets its indexes.
    void AfterConvertOne(int index);
    /// Before the first item of a run: a many-to-one run prepares its
    /// destination on the first item that reaches it.
    void BeginRun();
    /// A writer left at work when the run ended early (a stop or a failed
    /// last item of a many-to-one run) is finished.
    void FinishOpenWriter();
    /// Whether the item's writer is at work already (a many-to-one run's
    /// writer, started by an earlier item).
    bool WriterIsWorking() const;
    /// The current item was rolled back together with the start of its
    /// writer: the writer is let go, and the next item prepares the
    /// destination again as a first item would.
    void AbandonItem();
    /// The connection the items write through (not owned), null when the
    /// destination is no database.
    TUniConnection* TargetConnection() const;
    /// What the item map and the writer did to names and values that the
    /// person running the copy must know of, since the last call.
    QStringList TakeNotes();
    QString SourceItemName() const;
    QString DestItemName() const;
    /// The current source options' description (empty when it cannot be made).
    QString SourceDescription() const;
    /// "From : " + source description + CR LF + "To : " + destination description.
    QString Describe() const;

    /// Copies an existing file to file + ".bak", records the file in the
    /// recent list, then saves the models.
    void SaveToFile(const QString& fileName);
    /// Every model writes its keys into the file.
    void SaveModels(const QString& fileName);
    /// Records the file in the recent list and loads every model from it.
    void LoadFromFile(const QString& fileName);
    /// A new session of a copy of the convert type.
    std::unique_ptr<TConvertSession> Clone() const;
    bool Equals(const TConvertSession& other) const;

private:
    class TSessionItem;

    TConvertSession(const TConvertSessionObjectFactory& factory,
                    std::unique_ptr<TSessionModels> models);

    TSourceOptions& CurrentSource() const;
    TDestOptions& CurrentDest() const;

    const TConvertSessionObjectFactory& m_factory;
    std::unique_ptr<TSessionModels> m_models;
    std::unique_ptr<TSessionItem> m_item;
};

} // namespace tarnwick
