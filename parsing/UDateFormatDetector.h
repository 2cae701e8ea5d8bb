#pragma once

#include <QString>

namespace tarnwick {

/// Decides which format of the date format table a text value has. The
/// table's order decides ties: the first entry whose expression matches wins,
/// so "01/02/2020" is "mm/dd/yyyy" while "13/02/2020" is "dd/mm/yyyy".
class TDateFormatDetector {
public:
    /// The answer when no format fits.
    static QString CannotDetect() { return QStringLiteral("Cannot Detect"); }

    /// The format name of the value, or "Cannot Detect". The value is
    /// trimmed, upper-cased and stripped of surrounding quotes first.
    QString Detect(const QString& value) const;

    /// The table index of the value's format, or -1.
    int DetectIndex(const QString& value) const;

    /// The text detection matches: trimmed, upper-cased, then one pair of
    /// surrounding double quotes and one pair of single quotes removed (a
    /// doubled quote inside becomes one).
    static QString PrepareForDetection(const QString& value);
};

} // namespace tarnwick
