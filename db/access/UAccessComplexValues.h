#pragma once

// Values of complex columns: the values of a multi-value column and the files
// of an attachment column live in a hidden table, one row per value, tied to
// the row by the key the column stores.

#include "db/access/UAccessValueDecoder.h"

#include <QByteArray>

#include <string>

namespace tarnwick {

/// The separator of the values a multi-value or attachment column reads as,
/// the one Access displays.
constexpr char kComplexValueSeparator[] = "; ";

/// One value of a multi-value column as text: text as it is, numbers in
/// their shortest form, anything else as upper-case hex.
std::string ComplexValueText(const TAccessCell& cell);

/// The file an attachment's stored data holds. Access wraps every file: a
/// flag (0 stored, 1 deflated), the length of what follows once inflated,
/// then a header (its own length first, then the file's extension) and the
/// file's bytes. TDbError when the data is not such a wrapping.
QByteArray UnwrapAttachmentData(const std::string& stored);

} // namespace tarnwick
