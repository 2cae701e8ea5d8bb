/*
 * Runs logging on to one database for one side, and holds the one process-wide logon prompt.
 * Settings travel one way: the kind's option is filled from an INI section, from command-line
 * pairs or by the logon form, WriteToConnections copies it into the connection and the SSH tunnel,
 * OpenLogonTunnel points the connection at the tunnel's local end when the option asks for a
 * tunnel, and only then is Connect called. Errors from the tunnel and the connection are raised
 * again as TDbError with a prefix that names the route and the database, except in
 * EnsureConnected, which reports them and returns false.
 */
#include "db/UDBLogon.h"

#include "core/UError.h"
#include "core/UKindName.h"
#include "core/ULog.h"
#include "core/URttiUtil.h"
#include "db/UDBHelper.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"
#include "platform/USSHConnection.h"

namespace tarnwick {

namespace {
// A function-local static, so the slot exists from its first use; LogonPrompt and SetLogonPrompt
// share it.
std::unique_ptr<TLogonPrompt>& PromptHolder() {
    static std::unique_ptr<TLogonPrompt> holder;
    return holder;
}
} // namespace

TLogonPrompt* LogonPrompt() {
    return PromptHolder().get();
}

// Replacing the prompt destroys the one held before; passing null leaves no prompt, so tunnels
// refuse unknown server keys from then on.
void SetLogonPrompt(std::unique_ptr<TLogonPrompt> prompt) {
    PromptHolder() = std::move(prompt);
}

TDBLogon::TDBLogon(QString kindName)
    : m_kindName(std::move(kindName)), m_connection(std::make_unique<TUniConnection>()),
      m_tunnel(std::make_unique<TSSHConnection>()) {
    // The kind must have a provider: a logon of an unknown kind fails here,
    // not at its first connect.
    TRttiUtil::CreateObjectAs<TUniProvider>(ProviderComponentClassName(m_kindName),
                                            QStringLiteral("TUniProvider"));
    m_connection->SetLoginPrompt(false);
    m_connection->SetProviderName(ProviderNameFromKind(KindFromProviderName(m_kindName)));
    // The option is created only after the connection has its provider name, because
    // InitConnection below may set the kind's options on it.
    m_option = TRttiUtil::CreateObjectAs<TDBLogonOption>(
        KindClassName(m_kindName, QStringLiteral("DBLogonOption")),
        QStringLiteral("TDBLogonOption"));
    m_option->InitConnection(*m_connection);
}

TDBLogon::~TDBLogon() {
    // The form holds non-owning pointers to the option, the tunnel and the connection, so it goes
    // first; the connection is closed before the tunnel it may be routed through.
    m_form.reset();
    m_option.reset();
    m_connection->Disconnect();
    m_tunnel->Close();
}

TDBLogonFormLink& TDBLogon::GetLogonForm() {
    if (!m_form) {
        m_form = TRttiUtil::CreateComponentAs<TDBLogonFormLink>(
            KindClassName(m_kindName, QStringLiteral("LogonForm")), nullptr,
            QStringLiteral("TDBLogonForm"));
        m_form->SetSSHConnection(m_tunnel.get());
        m_form->SetDBLogonOption(m_option.get());
    }
    // Set on every request, unlike the tunnel and the option, which are given once when the form
    // is created.
    m_form->SetConnection(m_connection.get());
    return *m_form;
}

bool TDBLogon::LogonFromIni(const QString& fileName, const QString& section) {
    TLog::Global().Debug(QStringLiteral("TDBLogon.LogonFromIni: ") + m_kindName +
                         QStringLiteral(" from [") + section + QStringLiteral("] of ") + fileName);
    m_option->LoadFromIni(fileName, section);
    m_option->WriteToConnections(*m_connection, *m_tunnel);
    const QString prefix = QStringLiteral("Can not via ini login database ") +
                           m_connection->Database() + QStringLiteral(". ");
    if (m_option->UseSSH()) {
        try {
            OpenTunnel();
        } catch (const TError& error) {
            throw TDbError(prefix + QStringLiteral("At SSH connect: ") + error.Message());
        }
    }
    try {
        m_connection->Connect();
    } catch (const TError& error) {
        throw TDbError(prefix + error.Message());
    }
    // The answer comes from the connection's state, not from Connect having returned.
    return m_connection->Connected();
}

bool TDBLogon::LogonFromParams(const TNameValueList& params) {
    TLog::Global().Debug(QStringLiteral("TDBLogon.LogonFromParams: ") + m_kindName);
    m_option->LoadFromParams(params);
    // The SSH settings are still copied into the tunnel, but the tunnel is not opened on this
    // route.
    m_option->WriteToConnections(*m_connection, *m_tunnel);
    try {
        m_connection->Connect();
    } catch (const TError& error) {
        throw TDbError(QStringLiteral("Can not via cmd login database ") +
                       m_connection->Database() + QStringLiteral(". ") + error.Message());
    }
    return m_connection->Connected();
}

bool TDBLogon::EnsureConnected() {
    try {
        bool alive = m_connection->Connected();
        // The helper is made by class name on each call; an unknown provider name raises here and
        // ends in the outer handler like any other failure.
        const auto helper = TRttiUtil::CreateObjectAs<TDBHelper>(
            KindClassName(m_connection->ProviderName(), QStringLiteral("DBHelper")),
            QStringLiteral("TDBHelper"));
        const QString testSql = helper->GetTestSql();
        // A kind with no test statement is trusted on the connection's own Connected flag.
        if (alive && !testSql.isEmpty()) {
            try {
                TUniQuery query(m_connection.get());
                query.SetSQL(testSql);
                query.Open();
            } catch (const TError&) {
                // A failing test statement is the answer: the connection is gone.
                alive = false;
                m_connection->Disconnect();
            }
        }
        if (!alive) {
            OpenConnection();
        }
    } catch (const TError& error) {
        // With a prompt the user sees the message; otherwise it goes to the log, so a run without
        // a user never waits.
        if (TLogonPrompt* prompt = LogonPrompt()) {
            prompt->ShowMessage(error.Message());
        } else {
            TLog::Global().Error(error.Message());
        }
    }
    return m_connection->Connected();
}

QString TDBLogon::GetLogonKey() const {
    return m_option->GetLogonKey(*m_connection);
}

void TDBLogon::Disconnect() {
    m_connection->Disconnect();
    m_tunnel->Close();
}

void TDBLogon::PrepareConnect(bool isTarget) {
    m_option->PrepareConnect(*m_connection, isTarget);
}

void TDBLogon::ConnectFromOption(const QString& role) {
    m_option->WriteToConnections(*m_connection, *m_tunnel);
    OpenConnection();
    // Failures of OpenConnection reach the caller; the logon is remembered only after a successful
    // connect, under the key of the connection as it now stands.
    if (m_connection->Connected()) {
        const QString key = GetLogonKey();
        m_option->SaveToRegistry(key);
        m_option->SetLastLogon(key, role);
        TLog::Global().Debug(m_option->Describe());
    }
}

void TDBLogon::OpenConnection() {
    if (m_option->UseSSH()) {
        OpenTunnel();
    }
    m_connection->Connect();
}

void TDBLogon::OpenTunnel() {
    OpenLogonTunnel(*m_connection, *m_tunnel);
}

void OpenLogonTunnel(TUniConnection& connection, TSSHConnection& tunnel) {
    tunnel.SetDestPort(connection.Port());
    // Only a user at the window may accept a server key seen for the first time.
    if (TLogonPrompt* prompt = LogonPrompt()) {
        tunnel.OnConfirmServerKey = [prompt](const QString& question) {
            return prompt->Confirm(question);
        };
    } else {
        // Clears a callback left by an earlier prompt, so that without a prompt the key is
        // refused.
        tunnel.OnConfirmServerKey = nullptr;
    }
    tunnel.Open();
    connection.SetServer(QStringLiteral("127.0.0.1"));
    connection.SetPort(tunnel.LocalPort());
}

} // namespace tarnwick
