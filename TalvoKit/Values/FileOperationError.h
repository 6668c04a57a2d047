#pragma once

#include "HVCore/Logging/HVError.h"

#include <QString>

// The file system refused an operation on a file (move, Trash, remove).
class FileOperationError final : public HVError
{
public:
    FileOperationError(QString description, QString path, QString reason)
        : HVError(std::move(description)), m_path(std::move(path)), m_reason(std::move(reason))
    {
    }

    // The file the operation was about.
    const QString& path() const { return m_path; }
    std::optional<QString> failureReason() const override
    {
        if (m_reason.isEmpty())
            return std::nullopt;
        return m_reason;
    }

private:
    QString m_path;
    QString m_reason;
};
