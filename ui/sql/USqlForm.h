#pragma once

#include "db/UUniScript.h"
#include "ui/sql/UDefinedValuesParser.h"

#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QFileDialog;
class QFontDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace tarnwick {

class TDBObjectFactory;
class TPanDBGrid;
class TQueryResultModel;
class TSqlMruList;
class TSqliteRowEditor;
class TTextViewerForm;
class TUniQuery;

/// The SQL query window: an editor over a result area, bound to one side's
/// database. Run runs the selection (or the whole text): a text that starts
/// with "select" or "pragma" opens a result grid, anything else runs as a
/// script and reports the rows it changed. DEFINE lines give values to
/// "&&name" markers; a marker left without a value is asked for.
///
/// On SQLite the rows of a plain single-table select can be edited in the
/// grid; each change is written at once, to the row of that rowid.
///
/// While a run is under way (a script lets the window system work between
/// statements) the window cannot go away under it: a close, or "Stop
/// Execute", stops the script after its current statement, and a close
/// then closes the window once the run has ended.
class TSqlForm : public QWidget {
    Q_OBJECT
public:
    explicit TSqlForm(QWidget* parent = nullptr);
    ~TSqlForm() override;

    /// The side to run on (not owned; it outlives the window): the query and
    /// the script use its connection. Rows are editable only on SQLite.
    void BindDatabase(TDBObjectFactory& factory);
    /// Puts a statement into the editor. On Access, "select * from [T]" is
    /// shown as "select * from T" when T is a plain name.
    void SetSqlText(const QString& sql);
    QString SqlText() const;
    /// Loads the file into the editor; TIoError when it cannot be read.
    void LoadSqlFile(const QString& fileName);
    /// Runs the selected text, or the whole text (actRunSql).
    void Run();
    /// Makes the window an ordinary window in normal size centred on the
    /// screen, runs, then shows it modally.
    void RunModal();
    bool IsRunning() const { return m_running; }

    /// The running total of rows the last script changed.
    qint64 AffectedTotal() const { return m_affectedTotal; }
    QsciScintilla* Editor() const { return m_edtSql; }
    TPanDBGrid* Grid() const { return m_sqlGrid; }
    TQueryResultModel* ResultModel() const { return m_model.get(); }
    QPlainTextEdit* InfoMemo() const { return m_memInfo; }
    /// The text of the status panel.
    QString StatusText() const;
    /// Whether the grid (rather than the message area) is shown.
    bool GridShown() const;

Q_SIGNALS:
    /// The window accepted a close.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    QToolBar* CreateToolBar();
    QWidget* CreateGridPanel();
    void ShowGridPanel(bool grid);
    void AddInfo(const QString& line);
    void SetInfoColor(const QColor& color);
    QString AskValue(const QString& name);
    void OpenSqlFile();
    void SaveSqlFile();
    void CopyGrid();
    void PasteGrid();
    void ChooseGridFont();
    void ShowCellText(const QModelIndex& index);
    void CloseResult();
    /// The query path of Run: true when the result is open.
    bool OpenQuery(const QString& text, bool& askCount);
    void OpenResult(const QString& text);
    void RunScript(const QString& text);
    void ShowOutcome(bool opened, bool askCount, qint64 elapsedMs);
    std::optional<QVariant> WriteCell(const QVariant& rowKey, int fieldIndex, const QString& text);
    void FinishRun();

    TDBObjectFactory* m_factory = nullptr; // not owned
    bool m_rowsEditable = false;

    QToolBar* m_toolBar;           // owned by the window
    QsciScintilla* m_edtSql;       // owned by the window
    QSplitter* m_splitter;         // owned by the window
    QWidget* m_pnlGrid;            // owned by the window
    QToolBar* m_navigator;         // owned by the window
    TPanDBGrid* m_sqlGrid;         // owned by the window
    QWidget* m_pnlInfo;            // owned by the window
    QPlainTextEdit* m_memInfo;     // owned by the window
    QStatusBar* m_statusBar;       // owned by the window
    QLabel* m_statusPanel;         // owned by the window
    QMenu* m_pmEdit;               // owned by the window
    QMenu* m_pmGrid;               // owned by the window
    QFileDialog* m_openDialog;     // owned by the window
    QFileDialog* m_saveDialog;     // owned by the window
    QFontDialog* m_gridFontDialog; // owned by the window
    TTextViewerForm* m_textViewer; // owned by the window
    QToolButton* m_btnWrap;        // owned by the window

    QAction* m_actRunSql;    // owned by the window
    QAction* m_actClear;     // owned by the window
    QAction* m_actPause;     // owned by the window
    QAction* m_actCopyGrid;  // owned by the window
    QAction* m_actPasteGrid; // owned by the window

    std::unique_ptr<TUniQuery> m_query;
    TUniScript m_script;
    std::unique_ptr<TQueryResultModel> m_model;
    std::unique_ptr<TSqliteRowEditor> m_rowEditor;
    TDefinedValuesParser m_definedValues;
    std::unique_ptr<TSqlMruList> m_mruList;

    qint64 m_affectedTotal = 0;
    qint64 m_elapsedMs = 0;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_closeRequested = false;
};

} // namespace tarnwick
