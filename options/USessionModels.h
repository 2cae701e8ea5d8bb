#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tarnwick {

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestSetOptions;
class TItemMapOptions;
class TSourceSetOptions;

/// The six option objects of one session, held and written in this order:
/// convert type, source set, destination set, item map, row selection,
/// miscellany. All of them save into, and load from, one section of the
/// session file.
class TSessionModels {
public:
    static constexpr int kModelCount = 6;

    /// The set and item-map objects of the type's shape, from the factory;
    /// the item map knows both sets.
    TSessionModels(const TConvertSessionObjectFactory& factory,
                   std::unique_ptr<TConvertTypeOptions> convertType);
    ~TSessionModels();

    TSessionModels(const TSessionModels&) = delete;
    TSessionModels& operator=(const TSessionModels&) = delete;

    /// The options of a session file: the type from the file's section, or
    /// from its extension when the file names none; then every object loaded
    /// from the section of the type's session kind.
    static std::unique_ptr<TSessionModels>
    CreateFromFile(const TConvertSessionObjectFactory& factory, const QString& fileName);

    TConvertTypeOptions& ConvertType() const { return *m_convertType; }
    TSourceSetOptions& SourceSet() const { return *m_sourceSet; }
    TDestSetOptions& DestSet() const { return *m_destSet; }
    TItemMapOptions& ItemMap() const { return *m_itemMap; }
    TConvertRowsSelectOptions& RowsSelect() const { return *m_rowsSelect; }
    TConvertMiscOptions& Misc() const { return *m_misc; }
    /// The object at a position of the fixed order.
    TDataConvertModel& Model(int index) const;

    /// Copies an existing file to the same name + ".bak" (replacing an older
    /// copy), then lets each object write its keys in place. When an object
    /// refuses, the file is put back as it was.
    void SaveToFile(const QString& fileName, const QString& section);
    /// Each object writes its keys, in order.
    void SaveModels(const QString& fileName, const QString& section);
    /// Each object in order loads and then gets its after-load call; an empty
    /// convert type is then taken from the file's extension.
    void LoadFromFile(const QString& fileName, const QString& section);
    /// Each object equals its counterpart.
    bool Equals(const TSessionModels& other) const;
    /// The debug description of each object, in order.
    QStringList DebugInfo() const;

    /// "Convert" for a session without a section name.
    static QString SectionOrDefault(const QString& section);

private:
    const TConvertSessionObjectFactory& m_factory;
    std::unique_ptr<TConvertTypeOptions> m_convertType;
    std::unique_ptr<TSourceSetOptions> m_sourceSet;
    std::unique_ptr<TDestSetOptions> m_destSet;
    std::unique_ptr<TItemMapOptions> m_itemMap;
    std::unique_ptr<TConvertRowsSelectOptions> m_rowsSelect;
    std::unique_ptr<TConvertMiscOptions> m_misc;
};

} // namespace tarnwick
