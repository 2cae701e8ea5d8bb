#pragma once

#include "platform/UTaskScheduler.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

/// Tasks kept in a user's crontab. Each task is one block of lines between
/// its own marker comments, so lines of other programs are never touched;
/// what cron does not hold (comment, creator, flags, the triggers as the
/// windows edit them) is kept in a file per task, "<name>.task", in the
/// store folder, beside the files each run leaves there: "<name>.started"
/// (touched as a run starts) and "<name>.result" (its exit code). The table
/// is read with "crontab -l" and written with "crontab -", through the
/// program given, with the arguments given in front (for "-u user").
class TCronTaskScheduler : public TTaskScheduler {
public:
    struct TSettings {
        QString crontabProgram = QStringLiteral("crontab");
        /// Put before "-l" and "-" (such as "-u", "someone").
        QStringList crontabArguments;
        QString storeFolder;
        /// The account the table belongs to, the one tasks run as.
        QString accountName;
        QString targetComputer;
    };

    explicit TCronTaskScheduler(TSettings settings);

    /// The settings for the user running the program: the "crontab" on the
    /// path and the "Tasks" folder in the program's data folder.
    static TSettings CurrentUserSettings();

    QString TargetComputer() const override;
    QString AccountName() const override;
    std::vector<TScheduledTask> Tasks() const override;
    std::optional<TScheduledTask> FindTask(const QString& name) const override;
    void SaveTask(const TScheduledTask& task) override;
    void DeleteTask(const QString& name) override;
    void RunTask(const QString& name) override;

    /// The table as "crontab -l" gives it (empty when the user has none).
    QString ReadTable() const;

private:
    void WriteTable(const QString& table) const;
    QString StorePath(const QString& name, const char* extension) const;
    std::optional<TScheduledTask> LoadTask(const QString& name, const QString& table) const;

    TSettings m_settings;
};

} // namespace tarnwick
