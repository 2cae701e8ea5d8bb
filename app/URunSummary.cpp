/*
 * Gathers the items of a run through the batch outputer calls and turns them into the closing
 * summary. ItemStart clears the item under way; ItemResult, ItemRows and ItemError fill it in;
 * ItemDest adds a copy to the list and clears it again. So ItemDest must come last, and an item
 * that never reaches ItemDest is not counted. Merge adds the items of a child run's Json, so a
 * workspace run can report every session. Lines and Json both work out their totals from the
 * stored items each time they are called.
 */
#include "app/URunSummary.h"

#include "engine/UConvertStatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace tarnwick {

namespace {

// Uses the C locale so the digits are grouped the same everywhere: 1 gives "1 row", 0 gives "0
// rows" and 1500 gives "1,500 rows".
QString Count(qint64 count, const char* one, const char* many) {
    return QLocale::c().toString(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

// An empty text becomes JSON null, so a program reading the summary sees null rather than "".
QJsonValue TextOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

} // namespace

void TRunSummary::ItemStart(const QString& sourceName) {
    m_current = TItem();
    m_current.source = sourceName;
}

void TRunSummary::ItemResult(const QString& result) {
    // The outputer's "Success" is stored as "Succeeded"; every other result word is kept as given.
    m_current.status = result == QLatin1String("Success") ? QStringLiteral("Succeeded") : result;
    // Rejected rows and the bad-record file come from the followed status only when a status is
    // followed and the item did not fail; a failed item keeps 0 and an empty file name.
    if (m_status != nullptr && result != QLatin1String("Failed")) {
        m_current.rejected = m_status->Errors;
        m_current.badRecordFile = m_status->BadFile;
    }
}

void TRunSummary::ItemRows(int count) {
    m_current.rows = count;
}

void TRunSummary::ItemError(const QString& message) {
    m_current.error = message;
}

void TRunSummary::ItemDest(const QString& destName) {
    m_current.target = destName;
    // The item is stored only here, when its destination is known, and is then cleared for the
    // next one.
    m_items.push_back(m_current);
    m_current = TItem();
}

void TRunSummary::Merge(const QByteArray& json) {
    // Text that is not a JSON object gives an empty object, so nothing is added and the stop flag
    // stays as it was. Missing fields read as empty text or 0, and a null target or file reads
    // back as empty text. "rowsRead" is not read, because it is derived from the other two counts.
    const QJsonObject run = QJsonDocument::fromJson(json).object();
    for (const QJsonValue& value : run.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        m_items.push_back({item.value(QStringLiteral("source")).toString(),
                           item.value(QStringLiteral("target")).toString(),
                           item.value(QStringLiteral("status")).toString(),
                           item.value(QStringLiteral("rowsWritten")).toInt(),
                           item.value(QStringLiteral("rowsRejected")).toInt(),
                           item.value(QStringLiteral("badRecordFile")).toString(),
                           item.value(QStringLiteral("error")).toString()});
    }
    // A stop in any merged run marks the whole run as stopped; a later run that was not stopped
    // does not clear it.
    m_stopped = m_stopped || run.value(QStringLiteral("stopped")).toBool();
}

QStringList TRunSummary::Lines(double seconds) const {
    int succeeded = 0;
    qint64 rows = 0;
    for (const TItem& item : m_items) {
        succeeded += item.status == QLatin1String("Succeeded") ? 1 : 0;
        rows += item.rows;
    }
    // Every item that did not succeed counts, "Partly" ones included.
    const auto failed = qint64(m_items.size()) - succeeded;
    // For example, three items of which two succeeded with 1500 rows in all, taking 2.34 s, give
    // "Copied 2 of 3 items, 1,500 rows, 1 not whole, in 2.3 s."
    QString totals = QStringLiteral("Copied ") + QString::number(succeeded) +
                     QStringLiteral(" of ") + Count(qint64(m_items.size()), "item", "items") +
                     QStringLiteral(", ") + Count(rows, "row", "rows");
    if (failed > 0) {
        totals += QStringLiteral(", ") + QString::number(failed) + QStringLiteral(" not whole");
    }
    if (m_stopped) {
        totals += QStringLiteral(", stopped before the end");
    }
    totals += QStringLiteral(", in ") + QString::number(seconds, 'f', 1) + QStringLiteral(" s.");
    QStringList lines{totals};
    for (const TItem& item : m_items) {
        if (item.status == QLatin1String("Succeeded")) {
            continue;
        }
        // Any status other than "Partly" (and not "Succeeded") is reported as a failure.
        QString line = item.status == QLatin1String("Partly") ? QStringLiteral("Partly copied: ")
                                                              : QStringLiteral("Failed: ");
        line += QLatin1Char('"') + item.source + QLatin1Char('"');
        if (!item.target.isEmpty()) {
            line += QStringLiteral(" -> \"") + item.target + QLatin1Char('"');
        }
        if (item.status == QLatin1String("Partly")) {
            line += QStringLiteral(", ") + Count(item.rows, "row", "rows") +
                    QStringLiteral(" kept, ") + Count(item.rejected, "row", "rows") +
                    QStringLiteral(" rejected");
            if (!item.badRecordFile.isEmpty()) {
                line += QStringLiteral(" (see ") + item.badRecordFile + QLatin1Char(')');
            }
        } else {
            // For a failed item the line says no rows were kept, whatever its row count holds.
            line += QStringLiteral(", no rows kept");
        }
        if (!item.error.isEmpty()) {
            // Line breaks and runs of spaces in the reason are collapsed, so each item stays on
            // one line.
            line += QStringLiteral(": ") + item.error.simplified();
        }
        lines << line;
    }
    return lines;
}

QByteArray TRunSummary::Json(double seconds, int exitStatus) const {
    QJsonArray items;
    int succeeded = 0;
    qint64 rows = 0;
    qint64 rejected = 0;
    for (const TItem& item : m_items) {
        succeeded += item.status == QLatin1String("Succeeded") ? 1 : 0;
        rows += item.rows;
        rejected += item.rejected;
        // rowsRead is the sum of written and rejected rows: 98 written and 2 rejected give 100
        // read.
        items.append(QJsonObject{{QStringLiteral("source"), item.source},
                                 {QStringLiteral("target"), TextOrNull(item.target)},
                                 {QStringLiteral("status"), item.status},
                                 {QStringLiteral("rowsWritten"), item.rows},
                                 {QStringLiteral("rowsRead"), item.rows + item.rejected},
                                 {QStringLiteral("rowsRejected"), item.rejected},
                                 {QStringLiteral("badRecordFile"), TextOrNull(item.badRecordFile)},
                                 {QStringLiteral("error"), TextOrNull(item.error)}});
    }
    const QJsonObject totals{{QStringLiteral("items"), qint64(m_items.size())},
                             {QStringLiteral("succeeded"), succeeded},
                             {QStringLiteral("failed"), qint64(m_items.size()) - succeeded},
                             {QStringLiteral("rowsWritten"), rows},
                             {QStringLiteral("rowsRejected"), rejected}};
    // Compact JSON followed by a newline gives exactly one line on standard output, which another
    // run's Merge can read back.
    return QJsonDocument(QJsonObject{{QStringLiteral("items"), items},
                                     {QStringLiteral("totals"), totals},
                                     {QStringLiteral("stopped"), m_stopped},
                                     {QStringLiteral("seconds"), seconds},
                                     {QStringLiteral("exitStatus"), exitStatus}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

} // namespace tarnwick
