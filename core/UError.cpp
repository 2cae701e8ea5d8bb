/*
 * Builds the error types with the QString message kept beside the std::string what() text, and
 * gives catch blocks one message reader for any exception.
 */
#include "core/UError.h"

namespace tarnwick {

TError::TError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

TDbError::TDbError(const QString& message, const QString& statement)
    : TError(message), m_statement(statement) {}

QString ExceptionMessage(const std::exception& error) {
    if (const auto* own = dynamic_cast<const TError*>(&error)) {
        return own->Message();
    }
    // Other exceptions' what() is read as UTF-8.
    return QString::fromUtf8(error.what());
}

} // namespace tarnwick
