/*
 * Wraps the create-table dialog for two uses: filling it from an existing table description, or
 * from the helper's columns or names. The table creator and helper must be set before
 * ShowForColumns. The catalog is passed to the dialog on each show, and each show returns whether
 * the dialog created a table.
 */
#include "ui/main/UCreateTableCommand.h"

#include "core/UError.h"
#include "sql/UTableCreator.h"
#include "ui/main/UCreateTableDlg.h"
#include "ui/main/UTableCreateHelper.h"

namespace tarnwick {

TCreateTableCommand::TCreateTableCommand(QWidget* owner)
    : m_dialog(std::make_unique<TCreateTableDlg>(owner)) {}

TCreateTableCommand::~TCreateTableCommand() = default;

void TCreateTableCommand::SetTableCreator(TTableCreator* creator) {
    m_creator = creator;
    m_dialog->SetTableCreator(creator);
}

bool TCreateTableCommand::ShowForTableInfo(const TTableInfo& info) {
    m_dialog->SetCatalog(m_catalog);
    m_dialog->FillFromTableInfo(info);
    m_dialog->exec();
    return m_dialog->Created();
}

bool TCreateTableCommand::ShowForColumns() {
    if (m_helper == nullptr || m_creator == nullptr) {
        throw TSetupError(QStringLiteral("TCreateTableCommand needs a helper and a table creator"));
    }
    m_dialog->SetCatalog(m_catalog);
    m_dialog->SetTableName(m_helper->TableName());
    // The helper's own columns are used when it has any; otherwise columns are built from its
    // names with the creator's default type.
    m_columns = m_helper->Columns().IsEmpty() ? ColumnsFromNames() : m_helper->Columns();
    m_dialog->FillFromColumns(m_columns);
    m_dialog->exec();
    return m_dialog->Created();
}

QString TCreateTableCommand::GetTableName() const {
    return m_dialog->GetTableName();
}

TNameValueList TCreateTableCommand::ColumnsFromNames() const {
    TNameValueList columns;
    QStringList used;
    for (int position = 0; position < m_helper->Names().size(); ++position) {
        QString name = m_helper->Names().at(position);
        if (name.isEmpty()) {
            name = QStringLiteral("Field_") + QString::number(position);
        }
        // Example: the names "id", "", "ID" give "id", "Field_1" and then "ID_2". The duplicate
        // check ignores case and runs after empty names have been replaced.
        if (used.contains(name, Qt::CaseInsensitive)) {
            const QString base = name;
            for (int counter = 2; used.contains(name, Qt::CaseInsensitive); ++counter) {
                name = base + QLatin1Char('_') + QString::number(counter);
            }
        }
        used.append(name);
        columns.Add(name, m_creator->DefaultType());
    }
    return columns;
}

} // namespace tarnwick
