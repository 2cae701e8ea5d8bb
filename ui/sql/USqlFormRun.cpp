// Running the SQL window's text: the query path with its result grid, the
// script path with its running total, edits of the result, and the rules
// that keep a run alive until it has ended.

#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/common/UQueryResultModel.h"
#include "ui/sql/UPanDBGrid.h"
#include "ui/sql/USqlForm.h"
#include "ui/sql/USqliteRowEditor.h"

#include "ui/sql/UQsci.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace tarnwick {

namespace {

// How many affected rows pass between refreshes of the info memo and event processing during a
// script; the test is an exact multiple, so totals of 1000, 2000 and so on trigger it.
constexpr qint64 kResponsiveEvery = 1000;

// Milliseconds as seconds with three decimals: 1234 becomes "1.234".
QString Seconds(qint64 milliseconds) {
    return QString::number(static_cast<double>(milliseconds) / 1000.0, 'f', 3);
}

} // namespace

void TSqlForm::Run() {
    // A second call while a run is under way, which the event processing of a script makes
    // possible, returns at once.
    if (m_running) {
        return;
    }
    if (m_factory == nullptr) {
        throw TError(QStringLiteral("In TSqlForm.Run, the window has no database"));
    }
    m_running = true;
    m_stopRequested = false;
    m_actRunSql->setEnabled(false);
    m_actPause->setEnabled(true);
    // The guard calls FinishRun on every way out, exceptions included, so m_running is cleared and
    // the actions are enabled again even after a failed run.
    const auto finish = qScopeGuard([this] { FinishRun(); });

    m_affectedTotal = 0;
    m_statusPanel->clear();
    m_memInfo->setPlainText(QStringLiteral("Executing..."));
    SetInfoColor(Qt::black);

    // A selection runs alone; without one the whole editor text runs.
    QString text = m_edtSql->hasSelectedText() ? m_edtSql->selectedText() : m_edtSql->text();
    bool askCount = m_factory->GetDictionary().CanCountRecords(text);
    m_script.SetSQL(text);
    TLog::Global().Debug(text);
    ShowGridPanel(false);
    m_edtSql->viewport()->setCursor(Qt::WaitCursor);

    // Defines are read line by line, substituted, and their lines dropped; each remaining macro
    // name then asks the user for a value, and a cancelled dialog puts in an empty string.
    m_definedValues.ParseDefines(text.split(QLatin1Char('\n')));
    text = TDefinedValuesParser::WithoutDefines(m_definedValues.ReplaceDefines(text));
    for (const QString& name : TDefinedValuesParser::MacroNames(text)) {
        text = TDefinedValuesParser::ReplaceMacro(text, name, AskValue(name));
    }

    // The previous result, row editor and cell writer are released before any new statement runs,
    // on the script path as well as the query path.
    CloseResult();
    QElapsedTimer timer;
    timer.start();
    const QString lower = text.trimmed().toLower();
    bool opened = false;
    if (!lower.startsWith(QLatin1String("select")) && !lower.startsWith(QLatin1String("pragma"))) {
        askCount = false;
        RunScript(text);
        // If m_query is active once the script is done, its rows go to the model and are shown as
        // a query result.
        opened = m_query->Active();
        if (opened) {
            m_model->SetQuery(m_query.get());
        }
    } else {
        opened = OpenQuery(text, askCount);
    }
    m_elapsedMs = timer.elapsed();

    // The "Executing..." line goes; what the run reported stays.
    QTextCursor first(m_memInfo->document()->firstBlock());
    // The selection spans the first block and its line break, so the lines AddInfo wrote after it
    // move up and stay.
    first.select(QTextCursor::BlockUnderCursor);
    first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    first.removeSelectedText();
    ShowOutcome(opened, askCount, m_elapsedMs);
}

bool TSqlForm::OpenQuery(const QString& text, bool& askCount) {
    const QString lower = text.trimmed().toLower();
    if (lower.startsWith(QLatin1String("pragma")) || lower.contains(QLatin1String(" pivot"))) {
        askCount = false;
    }
    try {
        try {
            OpenResult(text);
        } catch (const TError& error) {
            // Some providers fail on a first expression and not on the second try.
            if (error.Message().trimmed() != QLatin1String("Invalid expression")) {
                throw;
            }
            // The retry is made once; a second failure reaches the outer handler.
            OpenResult(text);
        }
    } catch (const TError& error) {
        AddInfo(error.Message());
        SetInfoColor(Qt::red);
        return false;
    }
    if (askCount) {
        try {
            m_model->RecordCount();
        } catch (const TError& error) {
            // The rows are there; only their number is not known.
            TLog::Global().Debug(QStringLiteral("TSqlForm.Run: no record count: ") +
                                 error.Message());
            askCount = false;
        }
    }
    return true;
}

void TSqlForm::OpenResult(const QString& text) {
    CloseResult();
    // A row editor is made only when editing is enabled and the statement qualifies; the query
    // then runs the keyed text, whose first field is the rowid.
    std::optional<TSqliteRowEditor> editor;
    if (m_rowsEditable) {
        editor = TSqliteRowEditor::ForStatement(*m_query->Connection(), text);
    }
    m_query->SetSQL(editor ? editor->KeyedSql() : text);
    m_query->Open();
    if (editor) {
        m_rowEditor = std::make_unique<TSqliteRowEditor>(*editor);
        // The writer goes through WriteCell, so a failed write is reported in this window and does
        // not escape into the model.
        m_model->SetCellWriter(
            [this](const QVariant& rowKey, int fieldIndex, const QString& value) {
                return WriteCell(rowKey, fieldIndex, value);
            });
    }
    m_model->SetQuery(m_query.get(), editor.has_value());
}

void TSqlForm::RunScript(const QString& text) {
    m_script.SetSQL(text);
    // Any failing statement aborts the rest of the script once its message is shown in red.
    m_script.OnError = [this](const TDbError& error, const QString& /*statement*/,
                              TErrorAction& action) {
        AddInfo(error.Message());
        AddInfo(QString());
        SetInfoColor(Qt::red);
        action = TErrorAction::eaAbort;
    };
    m_script.AfterExecute = [this](const QString& /*statement*/, qint64 rowsAffected,
                                   bool returnedRows, bool& stop) {
        // Only statements that returned no rows and changed some are counted.
        if (!returnedRows && rowsAffected > 0) {
            m_affectedTotal += rowsAffected;
            if (m_affectedTotal % kResponsiveEvery == 0) {
                m_memInfo->setPlainText(
                    QStringLiteral("Executing... %1 Affected").arg(m_affectedTotal));
                QCoreApplication::processEvents();
            }
        }
        // A close requested during processEvents sets m_stopRequested, which stops the script
        // after this statement.
        stop = m_stopRequested;
    };
    m_script.Execute();
}

void TSqlForm::ShowOutcome(bool opened, bool askCount, qint64 elapsedMs) {
    if (opened) {
        ShowGridPanel(true);
        m_sqlGrid->FitColumns();
        const QString count =
            askCount ? QStringLiteral("%1 record(s)  ").arg(m_model->RecordCount()) : QString();
        m_statusPanel->setText(count + Seconds(elapsedMs) + QStringLiteral(" second(s)"));
        return;
    }
    ShowGridPanel(false);
    // Also reached when a query failed to open; the total is then still the 0 that Run set.
    AddInfo(QStringLiteral("%1 Affected").arg(m_affectedTotal));
    AddInfo(Seconds(elapsedMs) + QStringLiteral(" seconds. "));
}

std::optional<QVariant> TSqlForm::WriteCell(const QVariant& rowKey, int fieldIndex,
                                            const QString& text) {
    try {
        return m_rowEditor->WriteCell(rowKey, fieldIndex, text);
    } catch (const TError& error) {
        // The change is not applied; the grid keeps the value the file holds.
        AddInfo(error.Message());
        AddInfo(QString());
        SetInfoColor(Qt::red);
        QMessageBox::warning(this, windowTitle(), error.Message());
        return std::nullopt;
    }
}

void TSqlForm::CloseResult() {
    // The writer calls into m_rowEditor, so it is removed before the editor is destroyed.
    m_model->SetCellWriter(nullptr);
    m_model->Clear();
    m_rowEditor.reset();
    m_query->Close();
}

QString TSqlForm::AskValue(const QString& name) {
    bool ok = false;
    const QString value =
        QInputDialog::getText(this, tr("Set Value"), tr("Enter value for \"%1\"").arg(name),
                              QLineEdit::Normal, QString(), &ok);
    // A cancelled dialog gives a null string, whatever was typed.
    return ok ? value : QString();
}

void TSqlForm::FinishRun() {
    m_running = false;
    m_actRunSql->setEnabled(true);
    m_actPause->setEnabled(false);
    m_edtSql->viewport()->setCursor(Qt::IBeamCursor);
    if (m_closeRequested) {
        // The close that came while the run was under way.
        QTimer::singleShot(0, this, [this] {
            auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
            if (frame != nullptr) {
                frame->close();
            } else {
                close();
            }
        });
    }
}

void TSqlForm::closeEvent(QCloseEvent* event) {
    if (m_running) {
        // The run's query and script are in use further up the stack: stop
        // the script after its statement and close once it has returned.
        m_stopRequested = true;
        m_closeRequested = true;
        event->ignore();
        return;
    }
    m_closeRequested = false;
    // A query that fails to close is reported; the window closes all the same.
    RunGuarded([this] { CloseResult(); });
    QWidget::closeEvent(event);
    // Closed ends the event loop of RunModal.
    Q_EMIT Closed();
}

void TSqlForm::RunModal() {
    setWindowFlags(Qt::Window);
    setWindowModality(Qt::ApplicationModal);
    showNormal();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    Run();
    // The run may already have closed the window through a close requested while it processed
    // events; Closed would then never come to quit the loop.
    if (!isVisible()) {
        return;
    }
    QEventLoop loop;
    connect(this, &TSqlForm::Closed, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tarnwick
