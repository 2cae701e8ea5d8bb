#pragma once

#include "core/URttiUtil.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

class TDBConvertObjectFactory;
class TDBObjectFactory;

/// Base of every option object of a conversion. Each one saves itself into,
/// and loads itself from, one section of a session file; the session holds
/// six of them and runs these operations in a fixed order.
class TDataConvertModel : public TObject {
public:
    /// Writes the object's keys into the section; keys it does not write stay.
    virtual void SaveToFile(const QString& fileName, const QString& section) = 0;
    /// Reads the object's keys from the section; a missing key gives its default.
    virtual void LoadFromFile(const QString& fileName, const QString& section) = 0;
    /// Whether the other object (of the same class) holds the same settings;
    /// tells whether a session was changed. Another class raises.
    virtual bool Equals(const TDataConvertModel& other) const = 0;
    /// Called by the session after every object has loaded. Base: nothing.
    virtual void AfterLoad();
    /// "DataConvertModel class " + class name; subclasses add lines.
    virtual QString DebugInfo() const;
    /// The class name, for messages and descriptions.
    virtual QString ClassName() const = 0;

    /// The section a session file keeps its options in: the first of "[load]",
    /// "[unload]", "[import]", "[export]", "[convert]" in the lower-cased text
    /// ("Load", "Unload", ...); empty when none occurs or the file is missing.
    static QString DetectSection(const QString& fileName);

protected:
    /// The other object as this object's class; a type error otherwise.
    template <typename ModelT>
    static const ModelT& SameClass(const TDataConvertModel& self, const TDataConvertModel& other) {
        if (const auto* typed = dynamic_cast<const ModelT*>(&other)) {
            return *typed;
        }
        ThrowNotSameClass(self, other);
    }

private:
    [[noreturn]] static void ThrowNotSameClass(const TDataConvertModel& self,
                                               const TDataConvertModel& other);
};

/// Splits a list value of a session file: the whole value trimmed, items
/// taken up to each separator, the rest the last item. An empty value gives
/// one empty item, so callers skip splitting when the value is empty.
QStringList SplitListValue(const QString& value, const QString& separator);

/// The comma-delimited form of a text list: names holding a blank (or any
/// control character), a comma or a double quote, and empty names, are put in
/// double quotes with inner quotes doubled.
QString ToCommaText(const QStringList& items);
/// Reads the comma-delimited form: items end at commas and at blanks outside
/// double quotes; a quoted item loses its quotes and its doubled quotes.
QStringList FromCommaText(const QString& text);

/// The application's database factories of the two sides; TSetupError when
/// the application has not set them up.
TDBObjectFactory& SourceDBFactory();
TDBObjectFactory& TargetDBFactory();
/// The application's convert factories (readers and writers) of the two sides.
TDBConvertObjectFactory& SourceConvertFactory();
TDBConvertObjectFactory& TargetConvertFactory();
/// Whether the side is set up and logged on, so its catalog can be read.
bool SourceDBReady();
bool TargetDBReady();

} // namespace tarnwick
