#pragma once

#include "ui/wizards/UUIPackage.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tarnwick {

class TFileNameEdit;

/// The destination schema: its label and list, and on the pages of a set of
/// tables the grid of the schema's tables ("grdTableList").
class TDestSchemaUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TDestSchemaUIPackage"); }

    QLabel& SchemaLabel() const { return *m_label; }
    QComboBox& SchemaBox() const { return *m_schema; }
    /// Null when the page has none.
    QTableWidget* TableGrid() const { return m_tables; }

private:
    QLabel* m_label = nullptr;        // owned by the page
    QComboBox* m_schema = nullptr;    // owned by the page
    QTableWidget* m_tables = nullptr; // owned by the page
};

/// The destination table, how rows are written to it and the optional SQL file.
class TDestTableUIPackage : public TPartUIPackage {
public:
    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TDestTableUIPackage"); }

    QComboBox& TableBox() const { return *m_table; }
    QPushButton& NewTableButton() const { return *m_newTable; }
    QPushButton& RefreshTablesButton() const { return *m_refreshTables; }
    QComboBox& LoadTypeBox() const { return *m_loadType; }
    QLabel& UpdateKeyLabel() const { return *m_updateKeyLabel; }
    QComboBox& UpdateKeyBox() const { return *m_updateKey; }
    QCheckBox& SaveToSqlBox() const { return *m_saveToSql; }
    TFileNameEdit& SqlFileEdit() const { return *m_sqlFile; }
    QComboBox& EncodingBox() const { return *m_encoding; }

private:
    QComboBox* m_table = nullptr;           // owned by the page
    QPushButton* m_newTable = nullptr;      // owned by the page
    QPushButton* m_refreshTables = nullptr; // owned by the page
    QComboBox* m_loadType = nullptr;        // owned by the page
    QLabel* m_updateKeyLabel = nullptr;     // owned by the page
    QComboBox* m_updateKey = nullptr;       // owned by the page
    QCheckBox* m_saveToSql = nullptr;       // owned by the page
    TFileNameEdit* m_sqlFile = nullptr;     // owned by the page
    QComboBox* m_encoding = nullptr;        // owned by the page
};

/// A destination table: the schema part and the table part.
class TTableDestUIPackage : public TPartUIPackage {
public:
    TTableDestUIPackage();
    ~TTableDestUIPackage() override;

    void Bind(TWizardDlg& page) override;
    QString ClassName() const override { return QStringLiteral("TTableDestUIPackage"); }

    TDestSchemaUIPackage& Schema() const { return *m_schema; }
    TDestTableUIPackage& Table() const { return *m_table; }

private:
    std::unique_ptr<TDestSchemaUIPackage> m_schema;
    std::unique_ptr<TDestTableUIPackage> m_table;
};

} // namespace tarnwick
