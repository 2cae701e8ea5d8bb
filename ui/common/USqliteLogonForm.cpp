/*
 * Supplies the SQLite logon form: a file row, password rows, and connection code that tries
 * encryption algorithms in a fixed order until one opens the file.
 */
#include "ui/common/USqliteLogonForm.h"

#include "core/UError.h"
#include "db/USqliteDBLogonOption.h"
#include "db/UUniConnection.h"
#include "ui/common/UFileNameEdit.h"

#include <optional>

namespace tarnwick {

namespace {
TSqliteDBLogonOption& SqliteOption(TDBLogonOption& option) {
    // A reference dynamic_cast throws std::bad_cast if the option is of another kind.
    return dynamic_cast<TSqliteDBLogonOption&>(option);
}
} // namespace

TSqliteLogonForm::TSqliteLogonForm(QWidget* owner) : TDBLogonForm(owner) {
    setObjectName(QStringLiteral("SqliteLogonForm"));
    AddFileRow(tr("SQLite File:"), QStringLiteral("edtSqliteFile"),
               QStringLiteral("dlgNewSqliteFile"), tr("New SQLite File"),
               QStringLiteral("SQLite DB Files (*.db *.db3 *.sqlite)"), QStringLiteral("db"));
    AddPasswordRows();
}

void TSqliteLogonForm::OpenConnection() {
    TUniConnection& connection = *Connection();
    TNameValueList& options = connection.SpecificOptions();
    // A blank or whitespace-only password connects unencrypted, and the key is cleared so no key
    // left from an earlier attempt is sent.
    if (connection.Password().trimmed().isEmpty()) {
        options.SetValue(QStringLiteral("EncryptionAlgorithm"), QStringLiteral("leDefault"));
        options.SetValue(QStringLiteral("EncryptionKey"), QString());
        connection.Connect();
        return;
    }
    // Each TError is kept and the next algorithm tried; any other exception stops the loop at
    // once.
    std::optional<TError> lastFailure;
    for (const char* algorithm :
         {"leTripleDES", "leBlowfish", "leAES128", "leAES192", "leAES256", "leCast128", "leRC4"}) {
        options.SetValue(QStringLiteral("EncryptionAlgorithm"), QString::fromLatin1(algorithm));
        options.SetValue(QStringLiteral("EncryptionKey"), connection.Password());
        try {
            connection.Connect();
            return;
        } catch (const TError& error) {
            lastFailure = error;
        }
    }
    // The algorithm list is never empty, so reaching this line means every attempt failed and
    // lastFailure holds the last error.
    throw *lastFailure;
}

bool TSqliteLogonForm::CanConnect() {
    if (FileName().isEmpty()) {
        ShowMessage(tr("Please input Sqlite file name."));
        FileEdit().setFocus();
        return false;
    }
    return true;
}

QString TSqliteLogonForm::GetFailureHint() const {
    return QStringLiteral("  Sqlite file: ") + FileName();
}

void TSqliteLogonForm::OptionToForm(TDBLogonOption& option) {
    FileEdit().setText(SqliteOption(option).Database());
    OptionToPasswordRows(option);
}

void TSqliteLogonForm::FormToOption(TDBLogonOption& option) {
    SqliteOption(option).SetDatabase(FileName());
    PasswordRowsToOption(option);
}

bool TSqliteLogonForm::NewClick() {
    // The chosen file is made at once, as a new empty database.
    if (!TDBLogonForm::NewClick()) {
        return false;
    }
    PrepareConnect();
    return true;
}

} // namespace tarnwick
