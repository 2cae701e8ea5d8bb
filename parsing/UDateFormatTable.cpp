#include "parsing/UDateFormatTable.h"

#include "core/UError.h"
#include "parsing/UPcreRegex.h"

#include <QHash>

#include <array>
#include <charconv>
#include <unordered_map>

namespace tarnwick {

namespace {

struct TGroupPattern {
    const char* placeholder;
    const char* pattern;
    TDateGroupRole role;
};

// The capture groups every format expression is built from. Each format's
// groups are read by their pattern, so the role of a group follows from the
// placeholder it was written with.
constexpr std::array<TGroupPattern, 17> kGroups = {{
    {"Y4", R"((\d{4}))", TDateGroupRole::Year4},
    {"Y2", R"((\d{2}))", TDateGroupRole::Year2},
    {"M", R"((1[0-2]|0?[0-9]))", TDateGroupRole::Month},
    {"M2", R"((1[0-2]|0[0-9]))", TDateGroupRole::Month},
    {"MON", R"(([^\d\s\-\\]*))", TDateGroupRole::MonthWord},
    {"D", R"(([1|2][0-9]|3[0-1]|0?[0-9]))", TDateGroupRole::Day},
    {"D2", R"(([1|2][0-9]|3[0-1]|0[0-9]))", TDateGroupRole::Day},
    {"H", R"((2[0-4]|1[0-9]|0?[0-9]))", TDateGroupRole::Hour},
    {"MI", R"(([0-5]?[0-9]))", TDateGroupRole::Minute},
    {"S", R"((0?[0-9]|[1-5][0-9]))", TDateGroupRole::Second},
    {"F3", R"((\d{3}))", TDateGroupRole::Fraction},
    {"F6", R"((\d{6}))", TDateGroupRole::Fraction},
    {"F7", R"((\d{7}))", TDateGroupRole::Fraction},
    {"F9", R"((\d{9}))", TDateGroupRole::Fraction},
    // A single fraction digit is a tenth of a second; dropping it would lose
    // the half second of "10:00:00.5".
    {"F1", R"((\d))", TDateGroupRole::Fraction},
    {"C", R"((19|20))", TDateGroupRole::Century},
    {"AP", R"(([^\d\s]*))", TDateGroupRole::Designator},
}};

// A time zone: optional sign, hour, optional colon, optional minutes. Its
// groups repeat the hour and minute patterns; only the first hour and minute
// of a value are its time, so these are read as zone and ignored.
constexpr const char* kZone = R"([+|-]?{H}:?{MI}?)";

struct TFormatSource {
    const char* name;
    const char* expression;
};

// The formats in their fixed order: detection takes the first that matches,
// so the order decides between readings such as mm/dd and dd/mm.
constexpr std::array<TFormatSource, 88> kFormats = {{
    {"dd/mon/yyyy:hh24:mi:ss TZR", R"(^{D}/{MON}/{Y4}:{H}:{MI}:{S}\s+{TZ}$)"},
    {"mon dd yyyy hh:miAM", R"(^{MON}\s+{D}\s+{Y4}\s+{H}:{MI}{AP}$)"},
    {"mm/dd/yyyy", R"(^{M}/{D}/{Y4}$)"},
    {"yyyy.mm.dd", R"(^{Y4}\.{M}\.{D}$)"},
    {"dd/mm/yyyy", R"(^{D}/{M}/{Y4}$)"},
    {"dd.mm.yyyy", R"(^{D}\.{M}\.{Y4}$)"},
    {"dd-mm-yyyy", R"(^{D}-{M}-{Y4}$)"},
    {"dd mon yyyy", R"(^{D}\s+{MON}\s+{Y4}$)"},
    {"mon dd, yyyy", R"(^{MON}\s+{D},\s+{Y4}$)"},
    {"hh24:mi:ss", R"(^{H}:{MI}:{S}$)"},
    {"mon dd yyyy hh:mi:ss:fffAM", R"(^{MON}\s+{D}\s+{Y4}\s+{H}:{MI}:{S}:{F3}{AP}$)"},
    {"mm-dd-yyyy", R"(^{M}-{D}-{Y4}$)"},
    {"yyyy/mm/dd", R"(^{Y4}/{M}/{D}$)"},
    {"yyyymmdd", R"(^{C}{Y2}{M2}{D2}$)"},
    {"yyyymmddhh24miss", R"(^{Y4}{M2}{D2}{H}{MI}{S}$)"},
    {"dd mon yyyy hh24:mi:ss:fff", R"(^{D}\s+{MON}\s+{Y4}\s+{H}:{MI}:{S}:{F3}$)"},
    {"hh24:mi:ss:fff", R"(^{H}:{MI}:{S}:{F3}$)"},
    {"hh24:mi:ss AM", R"(^{H}:{MI}:{S}\s+{AP}$)"},
    {"yyyy-mm-dd hh24:mi:ss", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}$)"},
    {"yyyy-mm-dd hh24:mi", R"(^{Y4}-{M}-{D}\s+{H}:{MI}$)"},
    {"yyyymmdd hh24:mi:ss", R"(^{Y4}{M2}{D2}\s+{H}:{MI}:{S}$)"},
    {"yyyy-mm-dd hh24:mi:ss.f", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F1}$)"},
    {"yyyy-mm-dd hh24:mi:ss.ff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{Y2}$)"},
    {"yyyy-mm-dd hh24:mi:ss.fff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F3}$)"},
    {"yyyy-mm-ddThh24:mi:ss.fff", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F3}$)"},
    {"yyyy.mm.dd hh24:mi:ss.fff", R"(^{Y4}.{M}.{D}\s+{H}:{MI}:{S}\.{F3}$)"},
    {"yyyy mm dd hh24:mi:ss", R"(^{Y4}\s+{M}\s+{D}\s+{H}:{MI}:{S}$)"},
    {"mm/dd/yy", R"(^{M}/{D}/{Y2}$)"},
    {"yy.mm.dd", R"(^{Y2}\.{M}\.{D}$)"},
    {"dd/mm/yy", R"(^{D}/{M}/{Y2}$)"},
    {"dd.mm.yy", R"(^{D}\.{M}\.{Y2}$)"},
    {"dd-mm-yy", R"(^{D}-{M}-{Y2}$)"},
    {"dd mon yy", R"(^{D}\s+{MON}\s+{Y2}$)"},
    {"mon dd, yy", R"(^{MON}\s+{D},\s+{Y2}$)"},
    {"mm-dd-yy", R"(^{M}-{D}-{Y2}$)"},
    {"yy/mm/dd", R"(^{Y2}/{M}/{D}$)"},
    {"yymmdd", R"(^{Y2}{M2}{D2}$)"},
    {"yyyymm", R"(^{Y4}{M2}$)"},
    {"yyyy-mm", R"(^{Y4}-{M2}$)"},
    {"mm/dd/yy hh:mi:ss AM", R"(^{M}/{D}/{Y2}\s+{H}:{MI}:{S}\s+{AP}$)"},
    {"yyyy-mm-dd", R"(^{Y4}-{M}-{D}$)"},
    {"dd/mm/yyyy hh24:mi:ss", R"(^{D}/{M}/{Y4}\s+{H}:{MI}:{S}$)"},
    {"mm.dd.yyyy hh24.mi.ss", R"(^{M}\.{D}\.{Y4}\s+{H}\.{MI}\.{S}$)"},
    {"yyyy/mm/dd hh24:mi", R"(^{Y4}/{M}/{D}\s+{H}:{MI}$)"},
    {"dd/mm/yyyy hh24:mi", R"(^{D}/{M}/{Y4}\s+{H}:{MI}$)"},
    {"dd-mon-yy", R"(^{D}-{MON}-{Y2}$)"},
    {"yyyy/mm/dd AM hh:mi:ss", R"(^{Y4}/{M}/{D}\s+{AP}\s+{H}:{MI}:{S}$)"},
    {"yyyy-mm-dd AM hh:mi:ss", R"(^{Y4}-{M}-{D}\s+{AP}\s+{H}:{MI}:{S}$)"},
    {"yyyy-mm-dd-hh24.mi.ss.ffffff", R"(^{Y4}-{M}-{D}-{H}\.{MI}\.{S}\.{F6}$)"},
    {"yyyy-mm-dd hh24:mi:ss.ffffff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F6}$)"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F7}$)"},
    {"yyyy-mm-dd hh24:mi:ss.fffffffff", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F9}$)"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F7}\s+{TZ}$)"},
    {"yyyy-mm-dd hh24:mi:ss.ffffffTZR", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\.{F6}{TZ}$)"},
    {"dy, dd mon yyyy", R"(^\w{3},\s+{D}\s+{MON}\s+{Y4}$)"},
    {"dy, dd mon yyyy hh24:mi:ss TZR", R"(^\w{3},\s+{D}\s+{MON}\s+{Y4}\s+{H}:{MI}:{S}\s+{TZ}$)"},
    {"dy mon dd yyyy hh24:mi:ss GMTTZR",
     R"(^\w{3}\s+{MON}\s+{D}\s+{Y4}\s+{H}:{MI}:{S}\s+(GMT){TZ}$)"},
    {"dy mon dd hh24:mi:ss TZR yyyy", R"(^\w{3}\s+{MON}\s+{D}\s+{H}:{MI}:{S}\s+{TZ}\s+{Y4}$)"},
    {"ISODate", R"(^ISODATE)"},
    {"yyyy-mm-dd hh24:mi:ssTZR", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}{TZ}$)"},
    {"yyyy-mm-dd hh24:mi:ssZ", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}Z$)"},
    {"yyyy-mm-ddThh24:mi:ssZ", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}Z$)"},
    {"yyyy-mm-ddThh24:mi:ss.fffZ", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F3}Z$)"},
    {"yyyy-mm-ddThh24:mi:ss.ffffffZ", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F6}Z$)"},
    {"yyyy-mm-ddThh24:mi:ss.ffffff", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F6}$)"},
    {"yyyy-mm-ddThh24:mi:ss", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}$)"},
    {"yyyy-mm-ddThh24:mi:ssTZR", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}{TZ}$)"},
    {"yyyy-mm-ddThh24:mi:ss.fffTZR", R"(^{Y4}-{M}-{D}T{H}:{MI}:{S}\.{F3}{TZ}$)"},
    {"dd.mm.yyyy.", R"(^{D}\.{M}\.{Y4}\.$)"},
    {"dd.mm.yyyy. hh24:mi:ss", R"(^{D}\.{M}\.{Y4}\.\s+{H}:{MI}:{S}$)"},
    {"dd.mm.yyyy hh24:mi:ss", R"(^{D}\.{M}\.{Y4}\s+{H}:{MI}:{S}$)"},
    {"yyyy/mm/dd hh24:mi:ss", R"(^{Y4}/{M}/{D}\s+{H}:{MI}:{S}$)"},
    {"mm/dd/yy hh24:mi:ss", R"(^{M}/{D}/{Y2}\s+{H}:{MI}:{S}$)"},
    // Day first, as the name says.
    {"dd-mm-yy hh24:mi", R"(^{D}-{M}-{Y2}\s+{H}:{MI}$)"},
    {"mm/dd/yyyy hh:mi:ss AM", R"(^{M}/{D}/{Y4}\s+{H}:{MI}:{S}\s+{AP}$)"},
    {"dd/mm/yyyy hh:mi:ss AM", R"(^{D}/{M}/{Y4}\s+{H}:{MI}:{S}\s+{AP}$)"},
    {"mm/dd/yy hh:mi AM", R"(^{M}/{D}/{Y2}\s+{H}:{MI}\s+{AP}$)"},
    {"dd/mm/yyyy hh24.mi", R"(^{D}/{M}/{Y4}\s+{H}\.{MI}$)"},
    {"yyyy_mm_dd_hh24:mi:ss", R"(^{Y4}_{M}_{D}_{H}:{MI}:{S}$)"},
    {"yyyy_mm_dd hh24:mi:ss", R"(^{Y4}_{M}_{D}\s+{H}:{MI}:{S}$)"},
    {"yyyy_mm_dd hh24_mi_ss", R"(^{Y4}_{M}_{D}\s+{H}_{MI}_{S}$)"},
    {"yyyy:mm:dd", R"(^{Y4}:{M}:{D}$)"},
    {"yyyy:mm:dd hh24:mi:ss", R"(^{Y4}:{M}:{D}\s+{H}:{MI}:{S}$)"},
    {"yyyy:mm:dd hh24:mi:ssTZR", R"(^{Y4}:{M}:{D}\s+{H}:{MI}:{S}{TZ}$)"},
    {"yyyy-mm-dd hh24:mi:ss UTC", R"(^{Y4}-{M}-{D}\s+{H}:{MI}:{S}\s+(UTC)$)"},
    {"Excel Time", R"(^0\.(\d*)$)"},
    {"Excel Date", R"(^(\d{1,5})$)"},
    {"Excel DateTime", R"(^(\d{1,5})\.(\d*)$)"},
}};

const TGroupPattern* FindGroup(QStringView placeholder) {
    for (const auto& group : kGroups) {
        if (placeholder == QLatin1StringView(group.placeholder)) {
            return &group;
        }
    }
    return nullptr;
}

// Expands the placeholders of a format's expression and lists the role of
// every capture group in order. A literal group such as "(GMT)" is read but
// has no role.
void Expand(QStringView source, QString& expression, std::vector<TDateGroupRole>& roles) {
    qsizetype pos = 0;
    while (pos < source.size()) {
        const QChar c = source.at(pos);
        // A placeholder starts with a letter; "{3}" is a regex quantifier.
        if (c == QLatin1Char('{') && pos + 1 < source.size() && source.at(pos + 1).isLetter()) {
            const qsizetype close = source.indexOf(QLatin1Char('}'), pos);
            const QStringView placeholder = source.mid(pos + 1, close - pos - 1);
            if (placeholder == QLatin1StringView("TZ")) {
                std::vector<TDateGroupRole> zoneRoles;
                Expand(QString::fromLatin1(kZone), expression, zoneRoles);
                roles.insert(roles.end(), zoneRoles.size(), TDateGroupRole::Ignore);
            } else {
                const TGroupPattern* group = FindGroup(placeholder);
                if (!group) {
                    throw TSetupError(QStringLiteral("Unknown date group {") +
                                      placeholder.toString() + QStringLiteral("}"));
                }
                expression += QLatin1StringView(group->pattern);
                roles.push_back(group->role);
            }
            pos = close + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && pos + 1 < source.size()) {
            expression += source.mid(pos, 2);
            pos += 2;
            continue;
        }
        if (c == QLatin1Char('(')) {
            roles.push_back(TDateGroupRole::Ignore);
        }
        expression += c;
        ++pos;
    }
}

// The skeleton of a text has every ASCII digit replaced by "9". The skeleton
// form of an expression matches the skeleton of every text the expression
// matches: digits, digit classes and "\d" all become "9" ("(1[0-2]|0?[0-9])"
// becomes "(9[9-9]|9?[9-9])"), quantifiers and everything else stay. So an
// expression whose skeleton form rejects a text's skeleton cannot match the
// text, and texts of one skeleton share one short list of candidates.
QString SkeletonExpression(const QString& expression) {
    QString result;
    qsizetype pos = 0;
    while (pos < expression.size()) {
        const QChar c = expression.at(pos);
        if (c == QLatin1Char('\\') && pos + 1 < expression.size()) {
            result += expression.at(pos + 1) == QLatin1Char('d') ? QStringLiteral("9")
                                                                 : expression.mid(pos, 2);
            pos += 2;
        } else if (c == QLatin1Char('{')) {
            const qsizetype close = expression.indexOf(QLatin1Char('}'), pos);
            result += expression.mid(pos, close - pos + 1);
            pos = close + 1;
        } else {
            result += c.isDigit() ? QLatin1Char('9') : c;
            ++pos;
        }
    }
    return result;
}

// Digits to "9", in place on the UTF-8 text (multi-byte sequences hold no
// ASCII bytes, so they pass untouched).
void ToSkeleton(std::string& text) {
    for (char& c : text) {
        if (c >= '0' && c <= '9') {
            c = '9';
        }
    }
}

// Skeletons remembered per thread; beyond this many distinct ones (a column
// of free text) the combined expression answers directly.
constexpr size_t kMaxSkeletons = 4096;

} // namespace

struct TDateFormatTable::TImpl {
    struct TEntry {
        QString name;
        QString expression;
        std::vector<TDateGroupRole> roles; // of capture group 1, 2, ...
        std::unique_ptr<TPcreRegex> regex;
        std::unique_ptr<TPcreRegex> skeletonRegex;
    };

    std::vector<TEntry> entries;
    QStringList names;
    QHash<QString, int> indexByLowerName;
    std::unique_ptr<TPcreRegex> combined;
};

TDateFormatTable::TDateFormatTable() : m_impl(std::make_unique<TImpl>()) {
    QString combined;
    for (const TFormatSource& source : kFormats) {
        TImpl::TEntry entry;
        entry.name = QString::fromLatin1(source.name);
        Expand(QString::fromLatin1(source.expression), entry.expression, entry.roles);

        // Two formats read one group differently from its pattern: the century
        // and the two digits after it are one year (1999, not 2099), and the
        // two digits after the seconds are the fraction, not a year.
        if (entry.name == QLatin1StringView("yyyy-mm-dd hh24:mi:ss.ff")) {
            entry.roles.back() = TDateGroupRole::Fraction;
        }

        entry.regex = std::make_unique<TPcreRegex>(entry.expression);
        entry.skeletonRegex = std::make_unique<TPcreRegex>(SkeletonExpression(entry.expression));
        if (entry.regex->CaptureCount() != static_cast<int>(entry.roles.size())) {
            throw TSetupError(QStringLiteral("Group count mismatch in date format ") + entry.name);
        }

        const int index = static_cast<int>(m_impl->entries.size());
        if (!combined.isEmpty()) {
            combined += QLatin1Char('|');
        }
        combined += QStringLiteral("(*MARK:") + QString::number(index) + QLatin1Char(')') +
                    entry.expression;
        m_impl->names.append(entry.name);
        m_impl->indexByLowerName.insert(entry.name.toLower(), index);
        m_impl->entries.push_back(std::move(entry));
    }
    // Alternatives are tried in order and the first that matches wins, which
    // is exactly the table's rule, in one pass over the text.
    m_impl->combined = std::make_unique<TPcreRegex>(combined, PCRE2_ANCHORED);
}

TDateFormatTable::~TDateFormatTable() = default;

const TDateFormatTable& TDateFormatTable::Instance() {
    static const TDateFormatTable table;
    return table;
}

int TDateFormatTable::Count() const {
    return static_cast<int>(m_impl->entries.size());
}

const QString& TDateFormatTable::Name(int index) const {
    return m_impl->entries.at(static_cast<size_t>(index)).name;
}

const QString& TDateFormatTable::Expression(int index) const {
    return m_impl->entries.at(static_cast<size_t>(index)).expression;
}

const QStringList& TDateFormatTable::Names() const {
    return m_impl->names;
}

int TDateFormatTable::IndexOf(const QString& name) const {
    return m_impl->indexByLowerName.value(name.toLower(), -1);
}

bool TDateFormatTable::Match(int index, const QString& text, TDateParts* parts) const {
    const TImpl::TEntry& entry = m_impl->entries.at(static_cast<size_t>(index));
    thread_local std::string buffer;
    std::string& subject = parts ? parts->text : buffer;
    ToUtf8(text, subject);
    TPcreRegex::TMatch match;
    if (!entry.regex->Match(subject, &match)) {
        return false;
    }
    if (!parts) {
        return true;
    }
    parts->year = parts->month = parts->monthWord = parts->day = {};
    parts->hour = parts->minute = parts->second = parts->fraction = parts->designator = {};
    parts->yearIsTwoDigits = false;
    for (size_t i = 0; i < entry.roles.size(); ++i) {
        const int group = static_cast<int>(i) + 1;
        if (!match.IsSet(group)) {
            continue;
        }
        const TDateParts::TSpan span{static_cast<int>(match.Begin(group)),
                                     static_cast<int>(match.End(group) - match.Begin(group))};
        switch (entry.roles[i]) {
        case TDateGroupRole::Ignore:
            break;
        case TDateGroupRole::Year4:
            parts->year = span;
            break;
        case TDateGroupRole::Year2:
            // After the century group the two digits complete its year; the
            // two groups are adjacent in the text.
            if (parts->year.IsSet()) {
                parts->year.size += span.size;
            } else {
                parts->year = span;
                parts->yearIsTwoDigits = true;
            }
            break;
        case TDateGroupRole::Century:
            parts->year = span;
            break;
        case TDateGroupRole::Month:
            parts->month = span;
            break;
        case TDateGroupRole::MonthWord:
            parts->monthWord = span;
            break;
        case TDateGroupRole::Day:
            parts->day = span;
            break;
        case TDateGroupRole::Hour:
            parts->hour = span;
            break;
        case TDateGroupRole::Minute:
            parts->minute = span;
            break;
        case TDateGroupRole::Second:
            parts->second = span;
            break;
        case TDateGroupRole::Fraction:
            parts->fraction = span;
            break;
        case TDateGroupRole::Designator:
            parts->designator = span;
            break;
        }
    }
    return true;
}

int TDateFormatTable::FirstMatch(const QString& text) const {
    thread_local std::unordered_map<std::string, std::vector<int>> candidatesBySkeleton;
    thread_local std::string subject;
    thread_local std::string skeleton;
    ToUtf8(text, subject);
    skeleton = subject;
    ToSkeleton(skeleton);
    auto found = candidatesBySkeleton.find(skeleton);
    if (found == candidatesBySkeleton.end()) {
        if (candidatesBySkeleton.size() >= kMaxSkeletons) {
            return CombinedFirstMatch(text);
        }
        std::vector<int> candidates;
        for (int i = 0; i < Count(); ++i) {
            if (m_impl->entries[static_cast<size_t>(i)].skeletonRegex->Match(skeleton)) {
                candidates.push_back(i);
            }
        }
        found = candidatesBySkeleton.emplace(skeleton, std::move(candidates)).first;
    }
    for (const int index : found->second) {
        if (m_impl->entries[static_cast<size_t>(index)].regex->Match(subject)) {
            return index;
        }
    }
    return -1;
}

int TDateFormatTable::CombinedFirstMatch(const QString& text) const {
    thread_local std::string buffer;
    ToUtf8(text, buffer);
    TPcreRegex::TMatch match;
    if (!m_impl->combined->Match(buffer, &match) || match.mark.empty()) {
        return -1;
    }
    int index = -1;
    std::from_chars(match.mark.data(), match.mark.data() + match.mark.size(), index);
    return index;
}

} // namespace tarnwick
