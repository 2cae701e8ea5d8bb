#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QTableView;

namespace tarnwick {

class TDBObjectFactory;
class TQueryResultModel;
class TUniQuery;

/// "View Data": the rows of one statement in a grid, read 50 at a time as
/// the grid scrolls, with "N Records" when the count can be taken.
class TViewDataForm : public QDialog {
    Q_OBJECT
public:
    explicit TViewDataForm(QWidget* owner);
    ~TViewDataForm() override;

    /// The side whose connection the statements run on (not owned).
    void BindDatabase(TDBObjectFactory& factory);
    /// Runs the statement, shows the rows modally, then closes the query.
    void ShowQuery(const QString& statement);

    /// Runs the statement and fills the grid and the count, without showing.
    void OpenQuery(const QString& statement);
    /// Closes the query and empties the grid.
    void CloseQuery();

    QTableView* Grid() const { return m_grdData; }
    QLabel* CountText() const { return m_txtCount; }
    TQueryResultModel& Model() const { return *m_model; }

private:
    void MoveTo(int row);

    TDBObjectFactory* m_factory = nullptr; // not owned
    std::unique_ptr<TUniQuery> m_query;
    TQueryResultModel* m_model; // owned by the dialog
    QTableView* m_grdData;      // owned by the dialog
    QLabel* m_txtCount;         // owned by the dialog
};

} // namespace tarnwick
