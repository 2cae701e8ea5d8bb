#pragma once

#include "options/UItemMapColumnOptions.h"

#include <memory>

namespace tarnwick {

class TConvertSessionObjectFactory;
class TConvertTypeOptions;

/// How many items a session has and which one is current; the set-to-set
/// kind also holds the table map and the field maps.
class TItemMapOptions : public TDataConvertModel {
public:
    TSourceSetOptions* SourceSetOptions() const { return m_sourceSet; }
    TDestSetOptions* DestSetOptions() const { return m_destSet; }
    /// The session's source set (not owned).
    virtual void SetSourceSetOptions(TSourceSetOptions* options);
    /// The session's destination set (not owned).
    virtual void SetDestSetOptions(TDestSetOptions* options);
    virtual int ItemCount() const;
    /// Makes the item at the index current on both sides.
    virtual void SelectItem(int index) = 0;
    /// The item at the index has been converted. Base: nothing.
    virtual void ItemConverted(int index);
    /// What selecting items did to names that the person running the copy
    /// must know of, since the last call. Base: nothing.
    virtual QStringList TakeNotes();

    /// The one-item and many-to-one maps store nothing and compare equal.
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;

protected:
    TSourceSetOptions& SourceSet() const;
    TDestSetOptions& DestSet() const;

private:
    TSourceSetOptions* m_sourceSet = nullptr; // not owned
    TDestSetOptions* m_destSet = nullptr;     // not owned
};

/// The map of a one-to-one session: its single item is always current.
class T1To1ItemMapOptions : public TItemMapOptions {
public:
    void SelectItem(int index) override;
    QString ClassName() const override { return QStringLiteral("T1To1ItemMapOptions"); }
};

/// The map of a many-to-one session: each source table in turn into the
/// one destination, which learns whether the item is its first or last.
class TNTo1ItemMapOptions : public TItemMapOptions {
public:
    void SelectItem(int index) override;
    QString ClassName() const override { return QStringLiteral("TNTo1ItemMapOptions"); }
};

/// The map of a set-to-set session: the selected rows of the table map, each
/// source table into its destination table, created when missing.
class TNToNItemMapOptions : public TItemMapOptions {
public:
    /// The two halves come from the factory for the session's source and
    /// destination types.
    TNToNItemMapOptions(const TConvertSessionObjectFactory& factory,
                        const TConvertTypeOptions& convertType);
    ~TNToNItemMapOptions() override;

    TItemMapItems& Items() { return m_items; }
    const TItemMapItems& Items() const { return m_items; }
    TItemMapSourceColumnOptions& SourceColumnOptions() const { return *m_sourceColumnOptions; }
    TItemMapDestColumnOptions& DestColumnOptions() const { return *m_destColumnOptions; }

    void SetSourceSetOptions(TSourceSetOptions* options) override;
    void SetDestSetOptions(TDestSetOptions* options) override;
    /// The number of selected items.
    int ItemCount() const override;
    /// Points both sides at the n-th selected item, creating its destination
    /// table when it does not exist; the first item also tells the
    /// destination half every item of the run.
    void SelectItem(int index) override;
    /// Builds the indexes of a table created for the item.
    void ItemConverted(int index) override;
    QStringList TakeNotes() override;
    /// The position in Items of the n-th selected item.
    int GetOriginIndex(int n) const;
    /// The destination of the item at a position of Items: its name, or for
    /// "To Be Created" the name the source item's table gets.
    QString DestNameOf(int origin) const;

    /// The source half, then the destination half.
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    /// Items equal pairwise in order, and equal field maps.
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TNToNItemMapOptions"); }

private:
    TItemMapItems m_items;
    QStringList m_runDestNames; // per selected item, the destination the run writes
    std::unique_ptr<TItemMapSourceColumnOptions> m_sourceColumnOptions;
    std::unique_ptr<TItemMapDestColumnOptions> m_destColumnOptions;
};

} // namespace tarnwick
