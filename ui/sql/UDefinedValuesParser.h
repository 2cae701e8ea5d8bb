#pragma once

#include "core/UNameValueList.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

/// The preprocessor of the SQL window: DEFINE lines give values to names, and
/// "&&name" in the script stands for the value of that name.
///
/// A DEFINE line is a line whose first word is DEFINE (in any case); the rest
/// of the line is split like a command line into name=value tokens (blanks
/// around "=" are dropped, double quotes group blanks and are removed, one
/// ";" at the end of the line is not part of the value). Substitution is
/// textual, so it reaches into quoted texts too ('&&NAME' is a text of the
/// value). A "&&name" left after the defines are replaced is a macro whose
/// value the window asks for.
class TDefinedValuesParser {
public:
    /// Empties Values, then reads every DEFINE line of the script's lines.
    void ParseDefines(const QStringList& lines);
    /// The text with every "&&name" of a defined name replaced by its value
    /// (the text unchanged while Values is empty).
    QString ReplaceDefines(const QString& text) const;
    /// name -> value of the DEFINE lines read last, in order.
    const TNameValueList& Values() const { return m_values; }

    /// The text without its DEFINE lines (they are not statements).
    static QString WithoutDefines(const QString& text);
    /// The names of the "&&name" macros of the text, in order, each once
    /// (compared without regard to case).
    static QStringList MacroNames(const QString& text);
    /// The text with every "&&name" of that name replaced by the value.
    static QString ReplaceMacro(const QString& text, const QString& name, const QString& value);

private:
    TNameValueList m_values;
};

/// A line of text split like a command line: blanks and control characters
/// separate tokens, double quotes group blanks into one token and are
/// removed, and a pair of double quotes at the start of a token is skipped.
QStringList SplitCommandLine(const QString& line);

} // namespace tarnwick
