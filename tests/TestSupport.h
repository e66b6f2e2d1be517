#pragma once
#include <QString>
#include <QTemporaryDir>

// A program folder in a temporary directory for one test, made the current
// ProgramFolder() for its lifetime. Files are copied from tests/fixtures/.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return m_dir.path(); }
    // Real path of a stored path ("\user\set.ini") inside the folder.
    QString file(const QString &stored) const;
    // Copies tests/fixtures/<fixture> (file or folder) to the stored path.
    bool copyFixture(const QString &fixture, const QString &stored);
    // Writes bytes / code-page-936 text to the stored path (folders made).
    bool writeBytes(const QString &stored, const QByteArray &bytes);
    bool writeText936(const QString &stored, const QString &text);
    QByteArray readBytes(const QString &stored) const;
private:
    QTemporaryDir m_dir;
};

// Absolute path of a file under tests/fixtures/.
QString fixturePath(const QString &name);

// The bytes of a file (empty when it can't be read), and a file written
// with exactly these bytes (false when it can't be).
QByteArray readFileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);
