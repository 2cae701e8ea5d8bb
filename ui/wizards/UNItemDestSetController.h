#pragma once

#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UUIPackage.h"

#include <QList>

#include <memory>

class QGroupBox;
class QRadioButton;
class QTableWidget;

namespace tarnwick {

struct TWizardClassArgs;
class TDestBatchDBOptions;
class TSchemaContainOptions;
class TTableDestController;

/// The import type of a table set: the radio group "rgConvertType".
class TDestBatchDBUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TDestBatchDBUIPackage"); }

    QGroupBox* ConvertType() const { return m_convertType; }

private:
    QGroupBox* m_convertType = nullptr; // not owned
};

/// The container of a table set: its schema part and its import type part.
class TSchemaContainUIPackage : public TPartUIPackage {
public:
    /// The schema part is the destination schema package of the single-table pages.
    explicit TSchemaContainUIPackage(const TWizardClassArgs& args);
    ~TSchemaContainUIPackage() override;

    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TSchemaContainUIPackage"); }

    TPartUIPackage& Schema() const { return *m_schema; }
    TDestBatchDBUIPackage& Batch() const { return *m_batch; }

private:
    std::unique_ptr<TPartUIPackage> m_schema;
    std::unique_ptr<TDestBatchDBUIPackage> m_batch;
};

/// The destination area of "Tables To Tables": the set-contain package of the destination type.
class TNItemDestSetUIPackage : public TPartUIPackage {
public:
    explicit TNItemDestSetUIPackage(const TWizardClassArgs& args);
    ~TNItemDestSetUIPackage() override;

    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TNItemDestSetUIPackage"); }

    TPartUIPackage& Contain() const { return *m_contain; }

private:
    std::unique_ptr<TPartUIPackage> m_contain;
};

/// The import type as the text of its radio button.
class TDestBatchDBView : public TDataConvertView {
public:
    explicit TDestBatchDBView(TDestBatchDBUIPackage& package);

    /// The chosen button's text; empty when none is chosen.
    QString LoadType() const;
    /// Chooses the button of that text; a text no button has leaves none chosen.
    void SetLoadType(const QString& type);

private:
    QList<QRadioButton*> m_buttons; // owned by the page
};

/// The import type of every table of the run; it reaches the options when
/// all controllers are saved.
class TDestBatchDBController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TDestBatchDBController"); }
    void InitUI() override;
    void LoadOptions() override;
    /// Raises when no import type is chosen.
    void SaveOptions() override;

private:
    TDestBatchDBView& BatchView() const;
    TDestBatchDBOptions& BatchOptions() const;
};

/// The target schema and the import type of a table set. A change of the
/// schema reads its tables again and is passed on.
class TSchemaContainController : public TDataConvertController {
public:
    explicit TSchemaContainController(const TWizardClassArgs& args);
    ~TSchemaContainController() override;

    QString ClassName() const override { return QStringLiteral("TSchemaContainController"); }
    void InitUIForSubControllers() override;
    void SetOptions(TDataConvertModel* options) override;

private:
    TSchemaContainOptions& ContainOptions() const;
    void SchemaChanged();
    /// Gives each row of the table grid its "..." button.
    void AddViewButtons(int firstRow, int lastRow);
    void ShowTableData(int row);

    std::unique_ptr<TDataConvertController> m_schema;
    std::unique_ptr<TDestBatchDBController> m_batch;
    QTableWidget* m_tableGrid = nullptr; // owned by the page; null when it has none
};

/// The destination side of "Tables To Tables". "View Last" shows the table
/// of the set's current destination, which after a run is the last item's.
class TNItemDestSetController : public TDestSetController {
public:
    explicit TNItemDestSetController(const TWizardClassArgs& args);
    ~TNItemDestSetController() override;

    QString ClassName() const override { return QStringLiteral("TNItemDestSetController"); }
    void InitUIForSubControllers() override;
    void SetOptions(TDataConvertModel* options) override;
    /// The tables follow the source through the item map, not here.
    void SourceChanged() override {}
    void View() override;

    TDataConvertController& ContainController() const { return *m_contain; }

private:
    std::unique_ptr<TDataConvertController> m_contain;
    std::unique_ptr<TTableDestController> m_tableDest; // shows the current destination
};

} // namespace tarnwick
