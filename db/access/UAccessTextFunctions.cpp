// Access's text functions: Left, Mid, InStr, Replace, StrComp, Val, Str and the others.

#include "db/access/UAccessFunctionCall.h"

#include "core/UError.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarnwick::accessfn {

namespace {

// Any nonzero compare value selects the comparison that ignores case, not only 1.
bool TextCompare(const TCall& c, int compareArg) {
    // Access compares text without regard to case unless told to compare binary (0).
    return !c.Has(compareArg) || c.IsNull(compareArg) || c.Whole(compareArg) != 0;
}

// ---- text ------------------------------------------------------------------

void Left(TCall& c) {
    // A NULL in any argument gives NULL. A count larger than the text returns the whole text.
    if (c.AnyNull())
        return c.Null();
    const qint64 n = c.Whole(1);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    c.Result(c.Text(0).left(n));
}

void Right(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 n = c.Whole(1);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    c.Result(c.Text(0).right(n));
}

// The start is 1-based; a start past the end gives an empty text, e.g. Mid("abc", 5).
void Mid(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 start = c.Whole(1);
    if (start < 1)
        Fail("Invalid procedure call or argument");
    if (c.Has(2)) {
        const qint64 length = c.Whole(2);
        if (length < 0)
            Fail("Invalid procedure call or argument");
        return c.Result(c.Text(0).mid(start - 1, length));
    }
    c.Result(c.Text(0).mid(start - 1));
}

// Counts UTF-16 units, so a character above U+FFFF counts as two.
void Len(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    c.Result(qint64(c.Text(0).size()));
}

// Three or more arguments always mean that the first one is the start. A NULL start is an error,
// while a NULL text or sought value gives NULL.
void InStr(TCall& c) {
    // InStr([start, ]text, sought[, compare])
    const bool withStart = c.Count() >= 3;
    const int textArg = withStart ? 1 : 0;
    if (withStart && c.IsNull(0))
        Fail("Invalid use of Null");
    if (c.IsNull(textArg) || c.IsNull(textArg + 1))
        return c.Null();
    const qint64 start = withStart ? c.Whole(0) : 1;
    if (start < 1)
        Fail("Invalid procedure call or argument");
    const QString text = c.Text(textArg);
    const QString sought = c.Text(textArg + 1);
    // A start past the end gives 0, except that an empty sought value may start just past the end:
    // InStr(4, "abc", "") is 4.
    if (start > text.size() && !(sought.isEmpty() && start == text.size() + 1))
        return c.Result(qint64(0));
    if (sought.isEmpty())
        return c.Result(start);
    const Qt::CaseSensitivity cs = TextCompare(c, 3) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // indexOf returns -1 when nothing is found, so adding 1 gives 0. For example, InStr(3,
    // "abcabc", "b") searches from index 2, finds 4 and returns 5.
    c.Result(qint64(text.indexOf(sought, start - 1, cs) + 1));
}

void InStrRev(TCall& c) {
    // InStrRev(text, sought[, start[, compare]])
    if (c.IsNull(0) || c.IsNull(1))
        return c.Null();
    const QString text = c.Text(0);
    const QString sought = c.Text(1);
    // Start -1, which is also the value when the argument is absent or NULL, means the end of the
    // text. Start 0 or anything below -1 fails.
    const qint64 start = c.Has(2) && !c.IsNull(2) ? c.Whole(2) : -1;
    if (start == 0 || start < -1)
        Fail("Invalid procedure call or argument");
    if (start > text.size())
        return c.Result(qint64(0));
    const qint64 from = start == -1 ? text.size() : start;
    if (sought.isEmpty())
        return c.Result(from);
    const Qt::CaseSensitivity cs = TextCompare(c, 3) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The last 0-based place where a match can begin and still end by from. For example, "abcabc",
    // "bc", start 4 gives last = 2; lastIndexOf finds 1, so the result is 2.
    const qint64 last = from - sought.size();
    if (last < 0)
        return c.Result(qint64(0));
    c.Result(qint64(text.lastIndexOf(sought, last, cs) + 1));
}

void UCase(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(c.Text(0).toUpper());
}
void LCase(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(c.Text(0).toLower());
}

// Only U+0020 is trimmed; tabs and line breaks stay.
QString TrimSpaces(const QString& text, bool left, bool right) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (left && begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (right && end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

void Trim(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(TrimSpaces(c.Text(0), true, true));
}
void LTrim(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(TrimSpaces(c.Text(0), true, false));
}
void RTrim(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(TrimSpaces(c.Text(0), false, true));
}

void Space(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 n = c.Whole(0);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    c.Result(QString(n, QLatin1Char(' ')));
}

// Codes 0 to 0xFFFF are allowed, and codes from 256 up pass through as UTF-16 units. Unlike the
// decoding table, the five unassigned codes in 128 to 159 map to themselves here.
QChar CharOfCode(qint64 code) {
    // Codes 128-159 are the windows-1252 characters, as Chr gives them.
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (code < 0 || code > 0xFFFF)
        Fail("Invalid procedure call or argument");
    if (code >= 128 && code < 160)
        return QChar(kHigh[code - 128]);
    return QChar(char16_t(code));
}

// A text character argument uses its first character; a number uses its code modulo 256. For
// example, String(3, 321) uses 65 and gives "AAA". A negative code stays negative after % and
// fails in CharOfCode.
void StringOf(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 n = c.Whole(0);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    QChar ch;
    if (c.Type(1) == SQLITE_TEXT) {
        const QString text = c.Text(1);
        if (text.isEmpty())
            Fail("Invalid procedure call or argument");
        ch = text[0];
    } else {
        ch = CharOfCode(c.Whole(1) % 256);
    }
    c.Result(QString(n, ch));
}

// The result holds only the text from start on. Unlike TextCompare, a missing or NULL compare
// argument here means a comparison that respects case.
void Replace(TCall& c) {
    // Replace(text, find, with[, start[, count[, compare]]]): the result begins at start.
    if (c.IsNull(0) || c.IsNull(1) || c.IsNull(2))
        return c.Null();
    const QString text = c.Text(0);
    const QString find = c.Text(1);
    const QString with = c.Text(2);
    const qint64 start = c.Has(3) && !c.IsNull(3) ? c.Whole(3) : 1;
    const qint64 count = c.Has(4) && !c.IsNull(4) ? c.Whole(4) : -1;
    if (start < 1 || count < -1)
        Fail("Invalid procedure call or argument");
    const Qt::CaseSensitivity cs =
        c.Has(5) && !c.IsNull(5) && c.Whole(5) != 0 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString rest = text.mid(start - 1);
    // An empty find value or a count of 0 returns the rest unchanged.
    if (find.isEmpty() || count == 0)
        return c.Result(rest);
    QString out;
    qsizetype at = 0;
    qint64 done = 0;
    // Searching resumes after each replacement, so inserted text is never searched again. For
    // example, Replace("aXbXc", "X", "-", 3) gives "b-c".
    while (count < 0 || done < count) {
        const qsizetype found = rest.indexOf(find, at, cs);
        if (found < 0)
            break;
        out += rest.mid(at, found - at) + with;
        at = found + find.size();
        ++done;
    }
    c.Result(out + rest.mid(at));
}

void StrComp(TCall& c) {
    if (c.IsNull(0) || c.IsNull(1))
        return c.Null();
    const Qt::CaseSensitivity cs = TextCompare(c, 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int r = QString::compare(c.Text(0), c.Text(1), cs);
    // QString::compare can return any magnitude, so the result is brought to -1, 0 or 1.
    c.Result(qint64(r < 0 ? -1 : r > 0 ? 1 : 0));
}

void StrReverse(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const QString text = c.Text(0);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // Keeps each surrogate pair in its order, so a character above U+FFFF stays whole.
        if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) {
            out += text[i - 1];
            out += text[i];
            --i;
        } else {
            out += text[i];
        }
    }
    c.Result(out);
}

void Asc(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const QString text = c.Text(0);
    if (text.isEmpty())
        Fail("Invalid procedure call or argument");
    const char16_t ch = text[0].unicode();
    // Inverts CharOfCode for 128 to 159, so "€" gives 128; any other first character gives its
    // UTF-16 unit.
    for (qint64 code = 128; code < 160; ++code) {
        if (CharOfCode(code).unicode() == ch)
            return c.Result(code);
    }
    c.Result(qint64(ch));
}

void Chr(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(QString(CharOfCode(c.Whole(0))));
}

void Val(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    // Blanks, tabs and line feeds are skipped anywhere; reading stops at the
    // first character that cannot continue the number.
    QString text;
    // For example, " 12 34abc" becomes "1234abc" and reads as 1234.
    for (const QChar ch : c.Text(0)) {
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t') && ch != QLatin1Char('\n'))
            text += ch;
    }
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        // "&H1F" gives 31. Reading stops at the first character that is not a digit; if there are
        // no digits, toLongLong fails and the result is 0.
        const bool hex = text[1].toUpper() == QLatin1Char('H');
        static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]*"));
        static const QRegularExpression kOctal(QStringLiteral("^[0-7]*"));
        const QString digits = (hex ? kHex : kOctal).match(text.mid(2)).captured(0);
        bool ok = false;
        const qint64 v = digits.toLongLong(&ok, hex ? 16 : 8);
        return c.Result(double(ok ? v : 0));
    }
    static const QRegularExpression kNumber(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const auto m = kNumber.match(text);
    if (!m.hasMatch())
        return c.Result(0.0);
    QString number = m.captured(0);
    // A D exponent is read as E, so "1d3" gives 1000.
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    c.Result(number.toDouble());
}

void Str(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    const QString text = NumberText(n);
    // A number that is not negative gets a leading space in place of a sign.
    c.Result(n < 0 ? text : QLatin1Char(' ') + text);
}

} // namespace

void RegisterTextFunctions(sqlite3* db) {
    // An argument count of -1 lets SQLite accept any number of arguments; those functions check
    // theirs with Has and Count. access_mid is registered twice, once for two arguments and once
    // for three.
    static const TScalarEntry kScalars[] = {
        {"access_left", 2, &Invoke<Left>, true},
        {"access_right", 2, &Invoke<Right>, true},
        {"access_mid", 2, &Invoke<Mid>, true},
        {"access_mid", 3, &Invoke<Mid>, true},
        {"access_len", 1, &Invoke<Len>, true},
        {"access_instr", -1, &Invoke<InStr>, true},
        {"access_instrrev", -1, &Invoke<InStrRev>, true},
        {"access_ucase", 1, &Invoke<UCase>, true},
        {"access_lcase", 1, &Invoke<LCase>, true},
        {"access_trim", 1, &Invoke<Trim>, true},
        {"access_ltrim", 1, &Invoke<LTrim>, true},
        {"access_rtrim", 1, &Invoke<RTrim>, true},
        {"access_space", 1, &Invoke<Space>, true},
        {"access_string", 2, &Invoke<StringOf>, true},
        {"access_replace", -1, &Invoke<Replace>, true},
        {"access_strcomp", -1, &Invoke<StrComp>, true},
        {"access_strreverse", 1, &Invoke<StrReverse>, true},
        {"access_asc", 1, &Invoke<Asc>, true},
        {"access_chr", 1, &Invoke<Chr>, true},
        {"access_val", 1, &Invoke<Val>, true},
        {"access_str", 1, &Invoke<Str>, true},
    };
    RegisterScalars(db, kScalars);
}

} // namespace tarnwick::accessfn
