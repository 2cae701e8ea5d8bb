#pragma once

#include "core/URttiUtil.h"

#include <QHash>
#include <QString>

#include <memory>

namespace tarnwick {

class TConvertTypeOptions;
class TDestOptions;
class TDestSetContainOptions;
class TDestSetOptions;
class TItemMapDestColumnOptions;
class TItemMapOptions;
class TItemMapSourceColumnOptions;
class TSourceOptions;
class TSourceSetChoiceOptions;
class TSourceSetOptions;

/// What the program keeps about one kind of session: its sub-key of recent
/// files, its file-dialog filter, its default extension and its INI section.
struct TSessionKind {
    QString mruSubKey;
    QString fileFilter;
    QString defaultExt;
    QString sectionName;
};

/// The names that describe one conversion: convert type, source type,
/// destination type and source store type, as the convert type options hold them.
struct TConvertTypeNames {
    QString convertType;
    QString sourceType;
    QString destType;
    QString sourceStoreType;

    /// "ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s"
    QString Describe() const;
};

/// The three shapes of a conversion.
enum class TConvertShape { OneToOne, ManyToOne, ManyToMany };

/// Creates the session objects of the program: sessions from files, and the
/// option, page and controller classes of a convert type by role.
class TSessionObjectFactory : public TObject {
public:
    /// The file's extension (with its dot, compared exactly) is a session extension.
    virtual bool IsSessionFile(const QString& fileName) const = 0;
};

/// The tables behind session creation: extensions, session kinds and the
/// class names of each role by source and destination type. Derived
/// factories fill them once, when they are built; they are read-only after.
class TConvertSessionObjectFactory : public TSessionObjectFactory {
public:
    bool IsSessionFile(const QString& fileName) const override;

    /// The convert type name of a session file's extension; empty when none.
    QString ConvertTypeOfExtension(const QString& extension) const;
    /// The session kind of a convert type; empty strings when there is none.
    TSessionKind SessionKindOf(const QString& convertType) const;

    /// Class name of a role for a source type ("Csv" and "Tsv" look up "Txt").
    QString GetSourceTypeClass(const QString& sourceType, const QString& role) const;
    QString GetDestTypeClass(const QString& destType, const QString& role) const;

    /// Creates "U" + class + ".T" + class for the role through the registry.
    std::unique_ptr<TObject> CreateSourceTypeObject(const QString& sourceType,
                                                    const QString& role) const;
    std::unique_ptr<TObject> CreateDestTypeObject(const QString& destType,
                                                  const QString& role) const;

    /// The option objects of a source or destination type, by role
    /// ("SourceOptions", "SourceSetChoiceOptions", "DestOptions",
    /// "DestSetContainOptions"), created by registered name.
    std::unique_ptr<TSourceOptions> NewSourceOptions(const QString& sourceType) const;
    std::unique_ptr<TSourceSetChoiceOptions>
    NewSourceSetChoiceOptions(const QString& sourceType) const;
    std::unique_ptr<TDestOptions> NewDestOptions(const QString& destType) const;
    std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const QString& destType) const;

    /// The set and item-map options of a conversion's shape.
    std::unique_ptr<TSourceSetOptions>
    NewSourceSetOptions(const TConvertTypeOptions& options) const;
    std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& options) const;
    std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& options) const;
    /// The halves of a set-to-set item map for a source or destination type.
    virtual std::unique_ptr<TItemMapSourceColumnOptions>
    NewItemMapSourceColumnOptions(const QString& sourceType) const = 0;
    virtual std::unique_ptr<TItemMapDestColumnOptions>
    NewItemMapDestColumnOptions(const QString& destType) const = 0;

    /// The shape of a conversion: one-to-one when neither type holds "Set",
    /// many-to-one when only the source does, many-to-many when both do. A
    /// single source into a set raises the creator's error naming the options.
    static TConvertShape ShapeOf(const QString& creatorName, const TConvertTypeNames& names);

    /// The class a shape creator makes ("NewSourceSetOptions", "NewDestSetOptions",
    /// "NewItemMapOptions", "NewSourceSetController", "NewDestSetController",
    /// "NewExecuteUIPackage", "NewExcuteController", "NewItemMapUIPackage",
    /// "NewItemMapController").
    static QString ShapeClassName(const QString& creatorName, const TConvertTypeNames& names);

    /// The window class for an item type and a place ("Source", "Dest", ...).
    virtual QString DialogClassName(const QString& itemType, const QString& place) const;

    /// The field-map page shows its fifth column.
    virtual bool FieldMapShowsAll() const { return true; }

    const QHash<QString, QString>& Extensions() const { return m_extensions; }

protected:
    TConvertSessionObjectFactory() = default;

    void AddExtension(const QString& extension, const QString& convertType);
    void AddSessionKind(const QString& convertType, const TSessionKind& kind);
    void AddSourceClass(const QString& sourceType, const QString& role, const QString& className);
    void AddDestClass(const QString& destType, const QString& role, const QString& className);

private:
    // type is looked up; givenType is what the caller asked for and the message names.
    static QString LookUp(const QHash<QString, QHash<QString, QString>>& table, const QString& type,
                          const QString& givenType, const QString& role, const QString& operation,
                          const QString& typeWord);

    QHash<QString, QString> m_extensions;
    QHash<QString, TSessionKind> m_sessionKinds;
    QHash<QString, QHash<QString, QString>> m_sourceClassNames; // role -> type -> class
    QHash<QString, QHash<QString, QString>> m_destClassNames;
};

/// The factory of database-to-database sessions: table, query, similar-tables
/// and all-tables sessions between two databases.
class TDBToDBSessionObjectFactory : public TConvertSessionObjectFactory {
public:
    TDBToDBSessionObjectFactory();

    QString DialogClassName(const QString& itemType, const QString& place) const override;
    bool FieldMapShowsAll() const override { return false; }
    /// "TTableItemMapSourceColumnOptions" for "TableSet"; other types raise.
    std::unique_ptr<TItemMapSourceColumnOptions>
    NewItemMapSourceColumnOptions(const QString& sourceType) const override;
    /// "TTableItemMapDestColumnOptions" for "TableSet"; other types raise.
    std::unique_ptr<TItemMapDestColumnOptions>
    NewItemMapDestColumnOptions(const QString& destType) const override;

    /// Item-map column classes exist for the type "TableSet" only.
    static QString ItemMapColumnClassName(const QString& operation, const QString& type);
    /// The field-map controller of a destination type.
    static QString FieldMapControllerClassName(const TConvertTypeNames& names);
};

} // namespace tarnwick
