#pragma once

#include "core/UNameValueList.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tarnwick {

// Reading statement texts the way the engine's tokenizer does: quoted texts
// ('...'), quoted names ("...", [...], `...`) and comments (-- and /* */) are
// passed over, so markers inside them are never taken for parameters,
// macros or statement ends.

/// The characters a parameter name may hold after its ":".
bool IsParamNameChar(QChar c);

/// Index just past the quoted text, quoted name or comment that starts at i,
/// or i when none starts there. An unclosed one runs to the end.
qsizetype SkipQuotedOrComment(const QString& text, qsizetype i);

/// Calls onMarker(start, end, name) for each ":name" marker outside quotes
/// and comments, in text order ("::" is a cast, not a marker).
void ForEachParamMarker(
    const QString& sql,
    const std::function<void(qsizetype start, qsizetype end, const QString& name)>& onMarker);

/// Names of the ":name" parameters in order of first appearance, each once
/// (compared without regard to case). "::" is not a parameter marker.
QStringList ParamNamesOf(const QString& sql);

/// The text with every "&name" outside quotes and comments replaced by the
/// macro of that name; unknown names stay as written.
QString ApplyMacros(const QString& sql, const TNameValueList& macros);

/// The statements of a script, each without its ";" and trimmed; empty
/// statements are dropped. A trigger body keeps its inner ";".
QStringList SplitStatements(const QString& script);

/// Whether the word (case-insensitive) stands on its own somewhere outside
/// quotes and comments.
bool ContainsWord(const QString& sql, const QString& word);

/// The first word of a statement in upper case, after leading blanks,
/// comments and opening parentheses ("INSERT", "SELECT", "WITH", ...).
QString FirstKeyword(const QString& sql);

} // namespace tarnwick
