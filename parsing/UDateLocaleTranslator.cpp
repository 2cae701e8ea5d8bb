/*
 * Builds, for one locale, the short month names and AM/PM texts that differ from the English ones.
 * It then rewrites texts by replacing the first occurrence of each such local name with its
 * English counterpart. The constructor fills the local lists and the per-entry differs flags. The
 * Has and Translate methods skip every entry whose flag is false, so local names that are empty or
 * equal to English never cause work. MonthNumber builds on TranslateMonths and compares three
 * lower-case letters.
 */
#include "parsing/UDateLocaleTranslator.h"

namespace tarnwick {

namespace {
const QString kEnglishAmPm[2] = {QStringLiteral("AM"), QStringLiteral("PM")};
}

TDateLocaleTranslator::TDateLocaleTranslator(const QLocale& locale) {
    m_localAmPm = {locale.amText(), locale.pmText()};
    for (int i = 0; i < 2; ++i) {
        // An empty local text would be found inside every string, and one equal to English apart
        // from case needs no rewrite, so both are marked as not differing.
        m_amPmDiffers[i] = !m_localAmPm[i].isEmpty() &&
                           m_localAmPm[i].compare(kEnglishAmPm[i], Qt::CaseInsensitive) != 0;
    }
    for (int month = 1; month <= 12; ++month) {
        // Many locales abbreviate with a full stop ("Dez."); values are often
        // written without it, and the stop stays behind harmlessly when present.
        QString name = locale.monthName(month, QLocale::ShortFormat);
        if (name.endsWith(QLatin1Char('.'))) {
            name.chop(1);
        }
        m_localMonths.append(name);
        // The English list is lower case, so the comparison ignores case; an English locale's
        // "Jan" therefore marks no month as differing.
        m_monthDiffers[month - 1] = !name.isEmpty() && name.compare(EnglishMonths().at(month - 1),
                                                                    Qt::CaseInsensitive) != 0;
    }
}

const QStringList& TDateLocaleTranslator::EnglishMonths() {
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return months;
}

bool TDateLocaleTranslator::HasLocalAmPm(const QString& text) const {
    for (int i = 0; i < 2; ++i) {
        if (m_amPmDiffers[i] && text.contains(m_localAmPm[i])) {
            return true;
        }
    }
    return false;
}

QString TDateLocaleTranslator::TranslateAmPm(const QString& text) const {
    QString result = text;
    for (int i = 0; i < 2; ++i) {
        if (!m_amPmDiffers[i]) {
            continue;
        }
        // The search is case-sensitive and only the first occurrence is replaced: a local "nachm."
        // is found, "NACHM." is not.
        const qsizetype pos = result.indexOf(m_localAmPm[i]);
        if (pos >= 0) {
            result.replace(pos, m_localAmPm[i].size(), kEnglishAmPm[i]);
        }
    }
    return result;
}

bool TDateLocaleTranslator::HasLocalMonth(const QString& text) const {
    for (int i = 0; i < 12; ++i) {
        if (m_monthDiffers[i] && text.contains(m_localMonths[i])) {
            return true;
        }
    }
    return false;
}

QString TDateLocaleTranslator::TranslateMonths(const QString& text) const {
    QString result = text;
    for (int i = 0; i < 12; ++i) {
        if (!m_monthDiffers[i]) {
            continue;
        }
        const qsizetype pos = result.indexOf(m_localMonths[i]);
        if (pos >= 0) {
            // The replacement is the lower-case English name, so a German "5 Dez 2020" becomes "5
            // dec 2020".
            result.replace(pos, m_localMonths[i].size(), EnglishMonths().at(i));
        }
    }
    return result;
}

int TDateLocaleTranslator::MonthNumber(const QString& word) const {
    // Example in a German locale: " Dez. " is trimmed to "Dez.", translated to "dec." and
    // lower-cased; its head "dec" gives 12. A word shorter than three characters after translation
    // gives 0.
    const QString english = TranslateMonths(word.trimmed()).toLower();
    if (english.size() < 3) {
        return 0;
    }
    const QStringView head = QStringView(english).left(3);
    for (int i = 0; i < 12; ++i) {
        if (head == EnglishMonths().at(i)) {
            return i + 1;
        }
    }
    return 0;
}

} // namespace tarnwick
