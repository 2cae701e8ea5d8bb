#include "engine/UDataReader.h"

#include "platform/UKnownFolders.h"

#include <QStringDecoder>

#include <charconv>
#include <cstring>

namespace tarnwick {

void TValue::SetInteger(qint64 value) {
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    const auto size = static_cast<qsizetype>(result.ptr - digits);
    // Written in place: the text keeps its buffer instead of taking a new one per row.
    QString& text = TextBuffer(true);
    text.resize(size);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        out[i] = QLatin1Char(digits[i]);
    }
    number = TNumber::Integer;
    integer = value;
}

void TValue::SetUtf8(QByteArrayView bytes, bool isTyped) {
    SetState(true, isTyped);
    // Copied into the kept buffer: no allocation once it is large enough.
    m_utf8.resize(bytes.size());
    if (!bytes.isEmpty()) {
        std::memcpy(m_utf8.data(), bytes.data(), static_cast<size_t>(bytes.size()));
    }
}

void TValue::DecodeUtf8() const {
    // Every character is kept, a leading U+FEFF too: the text is what the
    // bytes say, as the destination stores them.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    m_text = decoder(m_utf8);
    m_textValid = true;
}

bool IsWellFormedUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // The ranges of the second byte follow the Unicode table of
        // well-formed byte sequences; later bytes are 80..BF.
        int trail = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p <= trail || p[1] < low || p[1] > high) {
            return false;
        }
        for (int i = 2; i <= trail; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += trail + 1;
    }
    return true;
}

QString TDataReader::PositionText() const {
    return QStringLiteral(" Row ") + QString::number(CurrentIndex());
}

QString TDataReader::DebugInfo() const {
    return QStringLiteral("DataReader class ") + ClassName() + QStringLiteral("\r\n Desc: ") +
           Describe();
}

QString BadFileNameFor(const QString& tableName) {
    QString name = tableName.toLower();
    for (QChar& ch : name) {
        if (ch.category() == QChar::Other_Control || ch == QLatin1Char('/') ||
            ch == QLatin1Char('\\') || ch == QLatin1Char(':') || ch == QLatin1Char('*') ||
            ch == QLatin1Char('?') || ch == QLatin1Char('"') || ch == QLatin1Char('<') ||
            ch == QLatin1Char('>') || ch == QLatin1Char('|')) {
            ch = QLatin1Char('_');
        }
    }
    return GetDocumentsFolder(QStringLiteral("Tarnwick")) + name + QStringLiteral("_bad.csv");
}

} // namespace tarnwick
