#pragma once

#include "ui/wizards/UUIPackage.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace tarnwick {

/// The controls of a column map: the grid "grdFields" with its "Select All"
/// and "Select None" buttons, and the optional "cbMapColumns" box that
/// decides whether the map is kept at all. It binds to a wizard page or to
/// any window holding those controls (the "Map Fields" dialog).
class TFieldMapUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    /// Finds the controls on any window.
    void BindTo(QWidget& window);
    QString ClassName() const override { return QStringLiteral("TFieldMapUIPackage"); }

    QTableWidget& Grid() const { return *m_grid; }
    QPushButton& SelectAllButton() const { return *m_selectAll; }
    QPushButton& SelectNoneButton() const { return *m_selectNone; }
    /// Null when the window has none.
    QCheckBox* MapColumnsBox() const { return m_mapColumns; }

private:
    QTableWidget* m_grid = nullptr;      // owned by the window
    QPushButton* m_selectAll = nullptr;  // owned by the window
    QPushButton* m_selectNone = nullptr; // owned by the window
    QCheckBox* m_mapColumns = nullptr;   // owned by the window
};

} // namespace tarnwick
