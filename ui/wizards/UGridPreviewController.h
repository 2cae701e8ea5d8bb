#pragma once

#include "ui/wizards/UControllerRoles.h"

class QTableWidget;

namespace tarnwick {

/// The preview grid of the summary page.
class TGridPreviewUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TGridPreviewUIPackage"); }
    QTableWidget* Grid() const { return m_grid; }

private:
    QTableWidget* m_grid = nullptr; // not owned
};

/// Shows the sample rows of the current source under the destination fields
/// they go to; columns that are not converted are hidden.
class TGridPreviewController : public TPreviewController {
public:
    QString ClassName() const override { return QStringLiteral("TGridPreviewController"); }
    void InitUI() override;
    /// Header, rows, hiding.
    void LoadOptions() override;
    void SourceChanged() override;
    void MapChanged() override;

    /// Widens a column for a text: to font size x length while it is under
    /// 201 pixels; a column of 201 pixels or more goes back to 200.
    static void ApplyWidthRule(QTableWidget& grid, int column, const QString& text);

private:
    void FillRows();
    void FillHeader();
    void HideUnchosen();

    QTableWidget* m_grid = nullptr; // not owned
};

} // namespace tarnwick
