#pragma once

#include "ui/wizards/UUIPackage.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QsciScintilla;

namespace tarnwick {

struct TWizardClassArgs;

// The packages of the source page of a single-table wizard: the sample grid
// around the package of the source's origin (a table or a query).

/// The source schema: its label and list, and "Show Views".
class TSourceSchemaUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TSourceSchemaUIPackage"); }

    QLabel& SchemaLabel() const { return *m_label; }
    QComboBox& SchemaBox() const { return *m_schema; }
    QCheckBox& ShowViewsBox() const { return *m_showViews; }

private:
    QLabel* m_label = nullptr;        // owned by the page
    QComboBox* m_schema = nullptr;    // owned by the page
    QCheckBox* m_showViews = nullptr; // owned by the page
};

/// The source table: its label and list.
class TSourceTableUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TSourceTableUIPackage"); }

    QLabel& TableLabel() const { return *m_label; }
    QComboBox& TableBox() const { return *m_table; }

private:
    QLabel* m_label = nullptr;    // owned by the page
    QComboBox* m_table = nullptr; // owned by the page
};

/// A source table: the schema part and the table part.
class TTableSourceUIPackage : public TPartUIPackage {
public:
    TTableSourceUIPackage();
    ~TTableSourceUIPackage() override;

    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TTableSourceUIPackage"); }

    TSourceSchemaUIPackage& Schema() const { return *m_schema; }
    TSourceTableUIPackage& Table() const { return *m_table; }

private:
    std::unique_ptr<TSourceSchemaUIPackage> m_schema;
    std::unique_ptr<TSourceTableUIPackage> m_table;
};

/// The statement of a query source and its "Show Data" button.
class TSourceQueryUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TSourceQueryUIPackage"); }

    QsciScintilla& Editor() const { return *m_sql; }
    /// Null when the page has none.
    QPushButton* ShowDataButton() const { return m_getFields; }

private:
    QsciScintilla* m_sql = nullptr;     // owned by the page
    QPushButton* m_getFields = nullptr; // owned by the page
};

/// A source query: the query part.
class TQuerySourceUIPackage : public TPartUIPackage {
public:
    TQuerySourceUIPackage();
    ~TQuerySourceUIPackage() override;

    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TQuerySourceUIPackage"); }

    TSourceQueryUIPackage& Query() const { return *m_query; }

private:
    std::unique_ptr<TSourceQueryUIPackage> m_query;
};

/// The source area of a single-table wizard: the package of the source's
/// origin (type + "_Origin") and the optional sample grid "grdData".
class TShowDataSourceUIPackage : public TPartUIPackage {
public:
    explicit TShowDataSourceUIPackage(const TWizardClassArgs& args);
    ~TShowDataSourceUIPackage() override;

    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TShowDataSourceUIPackage"); }

    TPartUIPackage& Origin() const { return *m_origin; }
    /// Null when the page has none.
    QTableWidget* DataGrid() const { return m_grid; }

private:
    std::unique_ptr<TPartUIPackage> m_origin;
    QTableWidget* m_grid = nullptr; // owned by the page
};

} // namespace tarnwick
