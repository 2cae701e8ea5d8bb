#pragma once

#include "ui/wizards/UDataConvertController.h"

class QComboBox;
class QLabel;
class QSpinBox;

namespace tarnwick {

/// The row choice of the summary page: all rows, or a part after skipping some.
class TConvertRowsSelectUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TConvertRowsSelectUIPackage"); }

    QComboBox* RowsBox() const { return m_rowsBox; }
    QSpinBox* RowsEdit() const { return m_rowsEdit; }
    QSpinBox* SkipEdit() const { return m_skipEdit; }
    QLabel* SkipLabel() const { return m_skipLabel; }

private:
    QComboBox* m_rowsBox = nullptr; // not owned, like the others
    QSpinBox* m_rowsEdit = nullptr;
    QSpinBox* m_skipEdit = nullptr;
    QLabel* m_skipLabel = nullptr;
};

/// "All" hides the count, the skip count and its label; "Part" shows them.
class TConvertRowsSelectView : public TDataConvertView {
public:
    explicit TConvertRowsSelectView(const TConvertRowsSelectUIPackage& package);
    /// Shows the count and skip controls for "Part".
    void ShowPart(bool part);
    const TConvertRowsSelectUIPackage& Package() const { return m_package; }

private:
    const TConvertRowsSelectUIPackage& m_package;
};

class TConvertRowsSelectController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TConvertRowsSelectController"); }
    void InitUI() override;
    void SaveOptions() override;
    void LoadOptions() override;

private:
    TConvertRowsSelectView& RowsView() const;
};

} // namespace tarnwick
