#pragma once

// Creates a new, empty Access database: a Jet 4 file for ".mdb", an ACE 12
// (Access 2007) file for ".accdb". The file holds what the database engine
// puts in a new database: the header page, and the system tables with their
// catalog rows, each with its table definition and usage maps; and the
// database properties Access gives it, by which readers know the Access
// version of its format. A password is the Jet database password of a .mdb
// file; an .accdb file with a password is encrypted with it (the agile
// scheme of Access 2010 and later).

#include <QString>

namespace tarnwick {

class TAccessCreator {
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    QString UserName() const { return m_userName; }
    void SetUserName(const QString& userName) { m_userName = userName; }
    QString Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }

    /// Writes the new file. The file is written under a temporary name in
    /// its folder and renamed when whole; an existing file is never
    /// overwritten. TDbError with the reason + "  Access file: " + the file
    /// name on failure, leaving nothing behind.
    void Create() const;

private:
    QString m_fileName;
    QString m_userName;
    QString m_password;
};

/// A TAccessCreator with these fields, run.
void CreateAccessDatabase(const QString& fileName, const QString& userName,
                          const QString& password);

} // namespace tarnwick
