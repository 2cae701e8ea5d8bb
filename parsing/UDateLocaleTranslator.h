#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace tarnwick {

/// Turns the month names and AM/PM designators of one locale into English
/// ones, so that values written with the user's short month names ("Dez")
/// read like English ones. English names are understood in every locale;
/// the translator only adds the names of its own locale.
class TDateLocaleTranslator {
public:
    /// The translator of that locale; the default is the program's locale.
    explicit TDateLocaleTranslator(const QLocale& locale = QLocale());

    /// The locale's designators for 11:00 and 13:00.
    const QStringList& LocalAmPm() const { return m_localAmPm; }
    /// The locale's short month names, January first, without a closing ".".
    const QStringList& LocalMonths() const { return m_localMonths; }
    /// "jan" .. "dec".
    static const QStringList& EnglishMonths();

    /// The text holds a local designator that differs from the English one.
    bool HasLocalAmPm(const QString& text) const;
    /// The first local AM designator becomes "AM", then the first local PM "PM".
    QString TranslateAmPm(const QString& text) const;

    /// The text holds a local short month name that differs from the English one.
    bool HasLocalMonth(const QString& text) const;
    /// For each month in order, the first occurrence of its local name
    /// becomes its English name.
    QString TranslateMonths(const QString& text) const;

    /// The month a word names, 1..12, read from the first three letters of
    /// its English form ("Dec", "December", "DEC." and the local "Dez" all
    /// give 12); 0 when the word names no month.
    int MonthNumber(const QString& word) const;

private:
    QStringList m_localAmPm;
    QStringList m_localMonths;
    // Which local names differ from the English ones; only those need work.
    bool m_monthDiffers[12] = {};
    bool m_amPmDiffers[2] = {};
};

} // namespace tarnwick
