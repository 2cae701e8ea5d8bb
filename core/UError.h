#pragma once

#include <QString>

#include <stdexcept>

namespace tarnwick {

/// Base of every failure the program raises: one message text, nothing else.
class TError : public std::runtime_error {
public:
    explicit TError(const QString& message);

    /// The message as the user and the logs see it.
    QString Message() const { return m_message; }

private:
    QString m_message;
};

/// A failure while wiring the program together: unknown classes, bad tables.
class TSetupError : public TError {
public:
    using TError::TError;
};

/// A file or folder that cannot be read, written or created.
class TIoError : public TError {
public:
    using TError::TError;
};

/// A database failure; carries the statement that failed, when there was one.
class TDbError : public TError {
public:
    explicit TDbError(const QString& message, const QString& statement = {});

    QString Statement() const { return m_statement; }

private:
    QString m_statement;
};

/// The message of any exception, for logging at a catch boundary.
QString ExceptionMessage(const std::exception& error);

} // namespace tarnwick
