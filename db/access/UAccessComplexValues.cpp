/*
 * Turns the values of complex columns into what callers read: ComplexValueText renders one cell of
 * the hidden table as text, and UnwrapAttachmentData peels an attachment's 8-byte wrapper,
 * inflates deflated data through qUncompress, and then drops the file header.
 */
#include "db/access/UAccessComplexValues.h"

#include "core/UError.h"

#include <QLocale>

namespace tarnwick {

namespace {

// The wrapper is two little-endian 32-bit words: the flag, then the inflated length.
constexpr int kWrapperSize = 8;
constexpr std::uint32_t kStored = 0;
constexpr std::uint32_t kDeflated = 1;

// Reads a little-endian word byte by byte, so it gives the same result on any host; the caller
// must supply four readable bytes.
std::uint32_t Le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | (std::uint32_t(u[1]) << 8) | (std::uint32_t(u[2]) << 16) |
           (std::uint32_t(u[3]) << 24);
}

} // namespace

std::string ComplexValueText(const TAccessCell& cell) {
    switch (cell.kind) {
    case TAccessCell::TKind::Null:
        return {};
    case TAccessCell::TKind::Integer:
        return std::to_string(cell.integer);
    case TAccessCell::TKind::Real:
        // Shortest form that reads back to the same double, with no locale applied, e.g. 0.5 gives
        // "0.5".
        return QByteArray::number(cell.real, 'g', QLocale::FloatingPointShortest).toStdString();
    case TAccessCell::TKind::Text:
        return cell.bytes;
    case TAccessCell::TKind::Blob:
        // For example, the bytes 0x0A 0xFF give "0AFF".
        return QByteArray::fromStdString(cell.bytes).toHex().toUpper().toStdString();
    }
    return {};
}

QByteArray UnwrapAttachmentData(const std::string& stored) {
    if (stored.size() < kWrapperSize) {
        throw TDbError(QStringLiteral("An attachment's data is too short to be a file"));
    }
    const std::uint32_t flag = Le32(stored.data());
    const std::uint32_t length = Le32(stored.data() + 4);
    QByteArray content;
    if (flag == kDeflated) {
        // qUncompress takes the zlib stream behind its expected length, big-endian.
        QByteArray zlib(4, '\0');
        zlib[0] = char((length >> 24) & 0xFF);
        zlib[1] = char((length >> 16) & 0xFF);
        zlib[2] = char((length >> 8) & 0xFF);
        zlib[3] = char(length & 0xFF);
        zlib.append(stored.data() + kWrapperSize, qsizetype(stored.size() - kWrapperSize));
        content = qUncompress(zlib);
        // An empty result counts as a failure only when a non-zero length was expected.
        if (content.isEmpty() && length != 0) {
            throw TDbError(QStringLiteral("An attachment's compressed data cannot be inflated"));
        }
    } else if (flag == kStored) {
        content = QByteArray(stored.data() + kWrapperSize, qsizetype(stored.size() - kWrapperSize));
    } else {
        throw TDbError(
            QStringLiteral("An attachment's data is wrapped in an unknown way (%1)").arg(flag));
    }
    // The header's first word is its own length and must not pass the end. For example, a header
    // length of 12 on 100 bytes returns the last 88 bytes.
    if (content.size() < 4 || qsizetype(Le32(content.constData())) > content.size()) {
        throw TDbError(QStringLiteral("An attachment's data has no file header"));
    }
    return content.mid(qsizetype(Le32(content.constData())));
}

} // namespace tarnwick
