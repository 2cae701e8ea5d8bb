#pragma once

#include "core/ULogAppender.h"

namespace tarnwick {

/// Appends time-stamped lines to a text file; an empty file name writes nothing.
class TFileLogAppender : public TLogAppender {
public:
    explicit TFileLogAppender(QString fileName) : m_fileName(std::move(fileName)) {}

    QString FileName() const { return m_fileName; }

    void Append(const QString& text) override;

private:
    QString m_fileName;
};

} // namespace tarnwick
